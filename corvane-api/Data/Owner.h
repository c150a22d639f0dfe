#pragma once

#include "Json/Json.h"

#include <QString>

namespace CorvaneApi::Data {

// The channel whose subscription gives an emote set.
struct Owner {
    QString Id;
    QString Login;
    QString DisplayName;
    QString ProfileImageUrl;
    QString Typename;
};
CV_JSON_TABLE(Owner, CV_FIELD(Id, "id"), CV_FIELD(Login, "login"), CV_FIELD(DisplayName, "displayName"),
              CV_FIELD(ProfileImageUrl, "profileImageURL"), CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::Data
