#pragma once

#include "HttpContent.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace CorvaneApi::HttpTransport {

struct Header {
    QByteArray Name;
    QString Value;
};

// One request as a transport describes it. Headers go out in the order listed, with their
// names spelled as given; `Content` goes last with its own "Content-Type".
struct Call {
    QByteArray Method;
    QString Url;
    QList<Header> Headers;
    std::optional<HttpContent> Content = std::nullopt;
    // Text content goes out labelled "application/json" (media type alone).
    bool TextAsJson = false;
    // A reply outside 200 to 299 raises TwitchException instead of returning its body.
    bool ThrowOnFailureStatus = false;
};

// Appends the header unless `value` is null or empty.
void AddIfSet(QList<Header>& headers, const QByteArray& name, const QString& value);

// Far above any reply of the service; a larger one is cut off as it arrives.
inline constexpr qint64 MaxReplyBytes = 64 * 1024 * 1024;

// Sends the request and returns the reply body as text.
//
// Fails with std::invalid_argument for an address that is not an absolute http or https URL,
// HeaderValueError for a header value with a control character, NetworkError when no HTTP reply
// arrives or the reply is larger than MaxReplyBytes, and TwitchException as
// `ThrowOnFailureStatus` says.
//
// Redirects are followed (at most 50) except from https to another scheme; a redirect that is
// not followed is the reply. "Authorization" is dropped for good once a redirect leaves the
// scheme, host and port of the first request. 301 and 302 after POST and 303 after anything
// continue as GET without the body.
QCoro::Task<QString> Send(Call call);

} // namespace CorvaneApi::HttpTransport
