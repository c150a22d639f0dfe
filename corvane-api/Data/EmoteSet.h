#pragma once

#include "Json/Json.h"

namespace CorvaneApi::Data {

// The channel whose subscription gives an emote set.
struct Owner {
    QString Id; // the channel's user id
    QString Login;
    QString DisplayName;
    QString ProfileImageUrl;
    QString Typename;
};
CV_JSON_TABLE(Owner, CV_FIELD(Id, "id"), CV_FIELD(Login, "login"), CV_FIELD(DisplayName, "displayName"),
              CV_FIELD(ProfileImageUrl, "profileImageURL"), CV_FIELD(Typename, "__typename"))

struct Emote {
    QString Id;
    qint64 SetId = 0; // a number or a decimal text in the reply
    QString Token;    // the text that a chat message uses for the emote
    QString Typename;
};
CV_JSON_TABLE(Emote, CV_FIELD(Id, "id"), CV_FIELD(SetId, "setID"), CV_FIELD(Token, "token"),
              CV_FIELD(Typename, "__typename"))

struct EmoteSet {
    QString Id;
    QList<Emote> Emotes;
    std::shared_ptr<Data::Owner> Owner;
    QString Typename;
};
CV_JSON_TABLE(EmoteSet, CV_FIELD(Id, "id"), CV_FIELD(Emotes, "emotes"), CV_FIELD(Owner, "owner"),
              CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::Data
