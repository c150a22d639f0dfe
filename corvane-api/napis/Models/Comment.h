#pragma once

#include "Badges/Badge.h"
#include "Json/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace CorvaneApi::napis::Models {

// The author of a video comment.
struct Commenter {
    QString DisplayName;
    QString Id;
    QString Name;
    QString Type;
    QString Bio;
    QDateTime CreatedAt;
    QDateTime UpdatedAt;
    QString Logo;
};
CV_JSON_TABLE(Commenter, CV_FIELD(DisplayName, "display_name"), CV_FIELD(Id, "_id"), CV_FIELD(Name, "name"),
              CV_FIELD(Type, "type"), CV_FIELD(Bio, "bio"), CV_FIELD(CreatedAt, "created_at"),
              CV_FIELD(UpdatedAt, "updated_at"), CV_FIELD(Logo, "logo"))

// One place of one of the service's emotes in a comment's text: the first and the last
// character, both inclusive.
struct EmoticonElement {
    QString Id;
    qint64 Begin = 0;
    qint64 End = 0;
};
CV_JSON_TABLE(EmoticonElement, CV_FIELD(Id, "_id"), CV_FIELD(Begin, "begin"), CV_FIELD(End, "end"))

struct FragmentEmoticon {
    QString EmoticonId;
    QString EmoticonSetId;
};
CV_JSON_TABLE(FragmentEmoticon, CV_FIELD(EmoticonId, "emoticon_id"), CV_FIELD(EmoticonSetId, "emoticon_set_id"))

// A piece of a comment's text, an emote when `Emoticon` is set.
struct Fragment {
    QString Text;
    std::shared_ptr<FragmentEmoticon> Emoticon;
};
CV_JSON_TABLE(Fragment, CV_FIELD(Text, "text"), CV_FIELD(Emoticon, "emoticon"))

// A badge the commenter wore: the badge set's name and the version in it.
struct UserBadge {
    QString Id;
    QString Version;
};
CV_JSON_TABLE(UserBadge, CV_FIELD(Id, "_id"), CV_FIELD(Version, "version"))

// What a comment says. `Badges` is no part of the reply: the replay fills it with the badge
// records that `UserBadges` name.
struct Message {
    QString Body;
    QList<EmoticonElement> Emoticons;
    QList<Fragment> Fragments;
    std::optional<bool> IsAction;
    QList<UserBadge> UserBadges;
    std::optional<QList<std::shared_ptr<Badges::v1::Badge>>> Badges;
    QString UserColor;
};
CV_JSON_TABLE(Message, CV_FIELD(Body, "body"), CV_FIELD(Emoticons, "emoticons"), CV_FIELD(Fragments, "fragments"),
              CV_FIELD(IsAction, "is_action"), CV_FIELD(UserBadges, "user_badges"), CV_FIELD(UserColor, "user_color"))

// A chat line of a recorded video, `ContentOffsetSeconds` into it. The kind texts
// ("content_type", "source", "state") are kept as received.
struct Comment {
    QString Id;
    QDateTime CreatedAt;
    QDateTime UpdatedAt;
    QString ChannelId;
    QString ContentType;
    QString ContentId;
    double ContentOffsetSeconds = 0;
    std::shared_ptr<Models::Commenter> Commenter;
    QString Source;
    QString State;
    std::shared_ptr<Models::Message> Message;
    bool MoreReplies = false;
};
CV_JSON_TABLE(Comment, CV_FIELD(Id, "_id"), CV_FIELD(CreatedAt, "created_at"), CV_FIELD(UpdatedAt, "updated_at"),
              CV_FIELD(ChannelId, "channel_id"), CV_FIELD(ContentType, "content_type"),
              CV_FIELD(ContentId, "content_id"), CV_FIELD(ContentOffsetSeconds, "content_offset_seconds"),
              CV_FIELD(Commenter, "commenter"), CV_FIELD(Source, "source"), CV_FIELD(State, "state"),
              CV_FIELD(Message, "message"), CV_FIELD(MoreReplies, "more_replies"))

} // namespace CorvaneApi::napis::Models
