#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

namespace CorvaneFakes {

// One HTTP request exactly as a stand-in server received it.
struct RecordedRequest {
    QByteArray method;  // "GET", as sent
    QByteArray target;  // raw request target, e.g. "/v5/users?x=1", never re-encoded
    QByteArray version; // "HTTP/1.1"
    QString path;       // percent-decoded path without the query
    // The query as sent; read values with QUrl::FullyDecoded to get the plain text.
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers; // in received order, names spelled as sent
    QByteArray body;    // decoded from chunks when the request was chunked
    int connection = -1; // the connection it came on, numbered from 0 in order of arrival

    // Value of the first header of that name (compared without letter case); empty if none.
    QByteArray Header(const QByteArray& name) const;
    bool HasHeader(const QByteArray& name) const;
    // The header names in received order, as sent.
    QList<QByteArray> HeaderNames() const;
};

} // namespace CorvaneFakes
