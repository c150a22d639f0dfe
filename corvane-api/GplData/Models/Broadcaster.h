/*
 * Carries the identity of a channel, its profile image and a shared pointer to its broadcast
 * settings, which is null until filled.
 */
#pragma once

#include "GplData/BroadcastSettings.h"
#include "Json/Json.h"

namespace CorvaneApi::GplData::Models {

// A channel named inside another node.
struct Broadcaster {
    // Held as text here, whereas Models::Channel keeps its id as a 64-bit integer; convert before
    // comparing the two.
    QString Id;
    std::shared_ptr<GplData::BroadcastSettings> BroadcastSettings;
    QString DisplayName;
    QString Login;
    QString ProfileImageUrl;
    QString Typename;
};
CV_JSON_TABLE(Broadcaster, CV_FIELD(Id, "id"), CV_FIELD(BroadcastSettings, "broadcastSettings"),
              CV_FIELD(DisplayName, "displayName"), CV_FIELD(Login, "login"),
              CV_FIELD(ProfileImageUrl, "profileImageURL"), CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::GplData::Models
