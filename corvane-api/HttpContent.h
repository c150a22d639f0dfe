#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace CorvaneApi {

// The body of a request: its bytes and the whole "Content-Type" value. Text content may be
// re-typed "application/json" by the transports that do so; every other content keeps its type.
struct HttpContent {
    QByteArray Bytes;
    QByteArray ContentType;
    bool IsText = false;

    // UTF-8 text labelled "<mediaType>; charset=utf-8".
    static HttpContent Text(const QString& text, const QString& mediaType = QStringLiteral("text/plain"));

    // "application/x-www-form-urlencoded" fields in the given order; blanks become "+".
    static HttpContent Form(const QList<std::pair<QString, QString>>& fields);
};

} // namespace CorvaneApi
