/*
 * One emote set with its JSON table; the global and the channel reply both hold such sets in their
 * Sets map.
 */
#pragma once

#include "Emotes/Emoticon.h"
#include "Json/Json.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace CorvaneApi::Emotes {

// One emote set of the second emote service.
struct Set {
    std::optional<qint64> Type;
    Json::Value Css;
    Json::Value Description;
    // The entries are pointers and can be null, so check each before reading it.
    QList<std::shared_ptr<Emoticon>> Emoticons;
    Json::Value Icon;
    std::optional<qint64> Id;
    QString Title;
};
CV_JSON_TABLE(Set, CV_FIELD(Type, "_type"), CV_FIELD(Css, "css"), CV_FIELD(Description, "description"),
              CV_FIELD(Emoticons, "emoticons"), CV_FIELD(Icon, "icon"), CV_FIELD(Id, "id"),
              CV_FIELD(Title, "title"))

} // namespace CorvaneApi::Emotes
