#pragma once

#include "Emotes/Emote.h"
#include "Json/Json.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace CorvaneApi::Emotes {

// The global or a channel's emote list of the first emote service. An error reply of the
// service carries only its status (and a message no member takes).
struct BttvEmotesRes {
    std::optional<qint64> Status;
    QString UrlTemplate;
    QList<std::shared_ptr<Emote>> Emotes;
};
CV_JSON_TABLE(BttvEmotesRes, CV_FIELD(Status, "status"), CV_FIELD(UrlTemplate, "urlTemplate"),
              CV_FIELD(Emotes, "emotes"))

} // namespace CorvaneApi::Emotes
