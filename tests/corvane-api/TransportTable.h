#pragma once

#include "HttpContent.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

// Every transport of the service client behind one shape, with the headers it must send, so
// that one table of cases can run against all of them.
namespace TransportTable {

using Headers = QList<std::pair<QByteArray, QByteArray>>;

struct Arguments {
    QString token;
    QString clientId;
};

struct Transport {
    const char* name;
    QByteArray method;
    // Raises TwitchException for a status outside 200 to 299.
    bool throwsOnStatus;
    // Takes a content argument; `content` is passed to those only.
    bool sendsContent;
    QCoro::Task<QString> (*call)(QString url, Arguments args, std::optional<CorvaneApi::HttpContent> content);
    // Our headers in order, for a text content labelled "text/plain".
    Headers (*expected)(const Arguments& args);
};

const QList<Transport>& All();

// The fixed user agent text, written out here so that a change to it shows.
extern const QByteArray BrowserUserAgent;

// The name of the current culture as the transports must send it ("de-AT"), empty for C.
QByteArray CultureName();

} // namespace TransportTable
