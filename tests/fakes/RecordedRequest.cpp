/*
 * Looks headers up by scanning the received list from the front, ignoring letter case, so
 * duplicates and their order stay intact.
 */
#include "RecordedRequest.h"

namespace CorvaneFakes {

QByteArray RecordedRequest::Header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Tells a header sent with an empty value from an absent one; Header returns empty for both.
bool RecordedRequest::HasHeader(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<QByteArray> RecordedRequest::HeaderNames() const
{
    QList<QByteArray> names;
    names.reserve(headers.size());
    for (const auto& header : headers)
        names.append(header.first);
    return names;
}

} // namespace CorvaneFakes
