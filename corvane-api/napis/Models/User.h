/*
 * Holds one user's profile in a flat record and ties each member to its JSON key.
 */
#pragma once

#include "Json/Json.h"

#include <QString>

namespace CorvaneApi::napis::Models {

// One user of the user-lookup interface.
struct User {
    // Text, while ChannelPanel and PrecenseData hold a user id as a number, so convert before
    // comparing them.
    QString Id;
    QString Login;
    QString DisplayName;
    QString Type;
    QString BroadcasterType;
    QString Description;
    QString ProfileImageUrl;
    QString OfflineImageUrl;
    // 64 bits wide, so large counts fit.
    qint64 ViewCount = 0;
    QString Email;
};
CV_JSON_TABLE(User, CV_FIELD(Id, "id"), CV_FIELD(Login, "login"), CV_FIELD(DisplayName, "display_name"),
              CV_FIELD(Type, "type"), CV_FIELD(BroadcasterType, "broadcaster_type"),
              CV_FIELD(Description, "description"), CV_FIELD(ProfileImageUrl, "profile_image_url"),
              CV_FIELD(OfflineImageUrl, "offline_image_url"), CV_FIELD(ViewCount, "view_count"),
              CV_FIELD(Email, "email"))

} // namespace CorvaneApi::napis::Models
