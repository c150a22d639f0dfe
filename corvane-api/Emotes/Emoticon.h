#pragma once

#include "Emotes/ReplyOrderMap.h"
#include "Json/Json.h"

#include <QString>

#include <memory>
#include <optional>

namespace CorvaneApi::Emotes {

// The user who uploaded an emote of the second emote service.
struct Owner {
    std::optional<qint64> Id;
    QString DisplayName;
    QString Name;
};
CV_JSON_TABLE(Owner, CV_FIELD(Id, "_id"), CV_FIELD(DisplayName, "display_name"), CV_FIELD(Name, "name"))

// One emote of the second emote service. `Name` is the word that stands for it in a message;
// `Urls` maps a scale ("1", "2", "4") to its image address, as the service writes it (often
// without a scheme: "//host/emote/1/1").
struct Emoticon {
    Json::Value Css;
    std::optional<qint64> Height;
    std::optional<bool> Hidden;
    std::optional<qint64> Id;
    Json::Value Margins;
    std::optional<bool> Modifier;
    QString Name;
    Json::Value Offset;
    std::shared_ptr<Emotes::Owner> Owner;
    std::optional<bool> Public;
    ReplyOrderMap<QString> Urls;
    std::optional<qint64> Width;
};
CV_JSON_TABLE(Emoticon, CV_FIELD(Css, "css"), CV_FIELD(Height, "height"), CV_FIELD(Hidden, "hidden"),
              CV_FIELD(Id, "id"), CV_FIELD(Margins, "margins"), CV_FIELD(Modifier, "modifier"),
              CV_FIELD(Name, "name"), CV_FIELD(Offset, "offset"), CV_FIELD(Owner, "owner"),
              CV_FIELD(Public, "public"), CV_FIELD(Urls, "urls"), CV_FIELD(Width, "width"))

} // namespace CorvaneApi::Emotes
