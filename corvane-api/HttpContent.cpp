#include "HttpContent.h"

#include <QUrl>

namespace CorvaneApi {
namespace {

// Everything but the unreserved characters is %-escaped; a blank is written as "+".
QByteArray formEncode(const QString& text)
{
    return QUrl::toPercentEncoding(text).replace("%20", "+");
}

} // namespace

HttpContent HttpContent::Text(const QString& text, const QString& mediaType)
{
    return {text.toUtf8(), mediaType.toUtf8() + "; charset=utf-8", true};
}

HttpContent HttpContent::Form(const QList<std::pair<QString, QString>>& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += formEncode(name) + '=' + formEncode(value);
    }
    return {body, "application/x-www-form-urlencoded", false};
}

} // namespace CorvaneApi
