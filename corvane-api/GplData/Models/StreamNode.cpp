/*
 * Keeps the observers of a stream node and calls them when its viewer count is set. Viewers(value)
 * passes through OnPropertyChanged to Raise, which works on a copy of the handler list taken under
 * the lock.
 */
#include "GplData/Models/StreamNode.h"

namespace CorvaneApi::GplData::Models {

quint64 PropertyChangedEvent::Add(Handler handler)
{
    const std::lock_guard lock(mutex_);
    // Tokens count up from 1 and are not reused after a removal, so an old token cannot remove a
    // newer handler.
    const quint64 token = nextToken_++;
    handlers_.emplace_back(token, std::move(handler));
    return token;
}

void PropertyChangedEvent::Remove(quint64 token)
{
    const std::lock_guard lock(mutex_);
    // An unknown or already removed token matches nothing and is ignored.
    std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
}

void PropertyChangedEvent::Raise(const StreamNode& sender, const QString& propertyName) const
{
    // Handlers run outside the lock, so one may add or remove handlers while it runs.
    std::vector<std::pair<quint64, Handler>> handlers;
    {
        const std::lock_guard lock(mutex_);
        handlers = handlers_;
    }
    // Walks the copy, so if handler 1 removes handler 2, handler 2 still runs this time; what it
    // captures must live that long.
    for (const auto& entry : handlers)
        entry.second(sender, propertyName);
}

void StreamNode::Viewers(qint32 value)
{
    // Stored before the call below, so handlers that read the node see the new count.
    ViewersCount = value;
    OnPropertyChanged(QStringLiteral("ViewersCount"));
}

void StreamNode::OnPropertyChanged(const QString& propertyName) const
{
    PropertyChanged.Raise(*this, propertyName);
}

} // namespace CorvaneApi::GplData::Models

namespace CorvaneApi::Json {

template void Read(const Value&, GplData::Models::StreamNode&);
template void Write(Value&, const GplData::Models::StreamNode&);

} // namespace CorvaneApi::Json
