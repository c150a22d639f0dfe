#pragma once

#include "Emotes/ReplyOrderMap.h"
#include "Emotes/Set.h"
#include "Json/Json.h"

#include <QString>

#include <memory>
#include <optional>
#include <tuple>

namespace CorvaneApi::Emotes {

// The room's badges for its users; the chat reads none of them, so the record has no members
// (its table is written out because the table macro needs at least one).
struct UserBadges {};
constexpr auto CorvaneJsonMembers(const UserBadges*) { return std::tuple<>(); }

// A channel's room at the second emote service. `Set` is the id of the channel's set in the
// reply's `Sets`; `RoomId` is the channel's login.
struct Room {
    std::optional<qint64> Id;
    Json::Value Css;
    QString DisplayName;
    QString RoomId;
    std::optional<bool> IsGroup;
    Json::Value ModUrls;
    Json::Value ModeratorBadge;
    std::optional<qint64> Set;
    std::optional<qint64> TwitchId;
    std::shared_ptr<Emotes::UserBadges> UserBadges;
};
CV_JSON_TABLE(Room, CV_FIELD(Id, "_id"), CV_FIELD(Css, "css"), CV_FIELD(DisplayName, "display_name"),
              CV_FIELD(RoomId, "id"), CV_FIELD(IsGroup, "is_group"), CV_FIELD(ModUrls, "mod_urls"),
              CV_FIELD(ModeratorBadge, "moderator_badge"), CV_FIELD(Set, "set"), CV_FIELD(TwitchId, "twitch_id"),
              CV_FIELD(UserBadges, "user_badges"))

// A channel's emote sets at the second emote service.
struct FfzChanelEmoteRes {
    std::shared_ptr<Emotes::Room> Room;
    ReplyOrderMap<std::shared_ptr<Emotes::Set>> Sets;
};
CV_JSON_TABLE(FfzChanelEmoteRes, CV_FIELD(Room, "room"), CV_FIELD(Sets, "sets"))

} // namespace CorvaneApi::Emotes
