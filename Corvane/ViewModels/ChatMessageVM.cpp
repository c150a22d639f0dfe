/*
 * Holds a chat line's message and deleted flag; each setter stores first and then announces, even
 * when the value is unchanged.
 */
#include "ViewModels/ChatMessageVM.h"

#include "ViewModels/ChatTime.h"

namespace Corvane {

ChatMessageVM::ChatMessageVM(std::shared_ptr<CorvaneApi::Data::ChatMessage> data) : _data(std::move(data)) {}

void ChatMessageVM::SetData(std::shared_ptr<CorvaneApi::Data::ChatMessage> data)
{
    _data = std::move(data);
    NotifyPropertyChanged(QStringLiteral("Data"));
}

void ChatMessageVM::SetIsDeletedMsg(bool deleted)
{
    _isDeleted = deleted;
    NotifyPropertyChanged(QStringLiteral("IsDeletedMsg"));
}

QString ChatMessageVM::Time() const
{
    // A line without a message gives an empty time.
    return _data ? ChatTime(_data->Time) : QString();
}

} // namespace Corvane
