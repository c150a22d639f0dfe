#pragma once

#include "Emotes/ReplyOrderMap.h"
#include "Emotes/Set.h"
#include "Json/Json.h"

#include <QList>
#include <QString>

#include <memory>

namespace CorvaneApi::Emotes {

// The users of the one special set the global reply lists.
struct Users {
    QList<QString> The4330;
};
CV_JSON_TABLE(Users, CV_FIELD(The4330, "4330"))

// The global emote sets of the second emote service; `DefaultSets` are the ids of the sets
// every user has, `Sets` maps a set id (as text) to its set, in reply order.
struct FfzEmoteRes {
    QList<qint64> DefaultSets;
    ReplyOrderMap<std::shared_ptr<Set>> Sets;
    std::shared_ptr<Emotes::Users> Users;
};
CV_JSON_TABLE(FfzEmoteRes, CV_FIELD(DefaultSets, "default_sets"), CV_FIELD(Sets, "sets"), CV_FIELD(Users, "users"))

} // namespace CorvaneApi::Emotes
