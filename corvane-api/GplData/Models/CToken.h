/*
 * Holds the contents of a channel token as one flat record, with three nested parts behind shared
 * pointers. The flags start as false, the numbers as 0 and the pointers as null, so a freshly
 * built token grants nothing.
 */
#pragma once

#include "GplData/TokenParts.h"
#include "Json/Json.h"

#include <QString>

#include <memory>

namespace CorvaneApi::GplData::Models {

// The playback rights a channel token grants, read from the token's own JSON text
// (napis::Models::ChannelToken::token).
struct CToken {
    bool Adblock = false;
    // The Models qualifier keeps the type reachable although the member has the same name; Chansub
    // and Private below follow the same pattern.
    std::shared_ptr<Models::Authorization> Authorization;
    bool BlackoutEnabled = false;
    QString Channel;
    qint64 ChannelId = 0;
    std::shared_ptr<Models::Chansub> Chansub;
    bool CiGb = false;
    QString GeoblockReason;
    QString DeviceId;
    qint64 Expires = 0;
    bool ExtendedHistoryAllowed = false;
    QString Game;
    // HideAds, ServerAds and ShowAds are stored independently. Nothing here derives one from
    // another or keeps them consistent, so HideAds and ShowAds can both be true.
    bool HideAds = false;
    bool HttpsRequired = false;
    bool Mature = false;
    bool Partner = false;
    QString Platform;
    QString PlayerType;
    std::shared_ptr<Models::Private> Private;
    bool Privileged = false;
    bool ServerAds = false;
    bool ShowAds = false;
    bool Subscriber = false;
    bool Turbo = false;
    qint64 UserId = 0;
    QString UserIp;
    qint64 Version = 0;
};
// The keys are in snake case, so ExtendedHistoryAllowed maps to "extended_history_allowed".
// Renaming a member leaves the JSON unchanged as long as its key text stays.
CV_JSON_TABLE(CToken, CV_FIELD(Adblock, "adblock"), CV_FIELD(Authorization, "authorization"),
              CV_FIELD(BlackoutEnabled, "blackout_enabled"), CV_FIELD(Channel, "channel"),
              CV_FIELD(ChannelId, "channel_id"), CV_FIELD(Chansub, "chansub"), CV_FIELD(CiGb, "ci_gb"),
              CV_FIELD(GeoblockReason, "geoblock_reason"), CV_FIELD(DeviceId, "device_id"),
              CV_FIELD(Expires, "expires"), CV_FIELD(ExtendedHistoryAllowed, "extended_history_allowed"),
              CV_FIELD(Game, "game"), CV_FIELD(HideAds, "hide_ads"), CV_FIELD(HttpsRequired, "https_required"),
              CV_FIELD(Mature, "mature"), CV_FIELD(Partner, "partner"), CV_FIELD(Platform, "platform"),
              CV_FIELD(PlayerType, "player_type"), CV_FIELD(Private, "private"),
              CV_FIELD(Privileged, "privileged"), CV_FIELD(ServerAds, "server_ads"),
              CV_FIELD(ShowAds, "show_ads"), CV_FIELD(Subscriber, "subscriber"), CV_FIELD(Turbo, "turbo"),
              CV_FIELD(UserId, "user_id"), CV_FIELD(UserIp, "user_ip"), CV_FIELD(Version, "version"))

} // namespace CorvaneApi::GplData::Models
