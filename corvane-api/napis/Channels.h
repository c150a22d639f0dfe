#pragma once

#include "napis/Models/ChannelToken.h"
#include "napis/Models/VideoToken.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Access tokens of live channels and recorded videos, and the master playlist addresses built
// from them. Tokens come from the service's REST host (configuration "service.restRoot"),
// playlists from its playlist service ("service.usherRoot").
namespace CorvaneApi::napis::Channels {

// Paths with their fixed query; %1 is the channel login, or the video id without its "v".
inline constexpr const char* channel_token =
    "/api/channels/%1/access_token?need_https=true&platform=web&player_type=site&player_backend=mediaplayer";
inline constexpr const char* video_token =
    "/api/vods/%1/access_token?need_https=true&platform=web&player_type=site&player_backend=mediaplayer";

// The token for playing channel `channelId` (a login). The signed-in account's token goes along
// as "oauth_token" when `access_token` is set (an empty one is sent empty).
QCoro::Task<Models::ChannelToken> GetChannelToken(std::optional<QString> access_token, QString channelId,
                                                  QString client_id);
// The token for playing video `videoId`, given with or without its leading "v".
QCoro::Task<Models::VideoToken> GetVideoToken(std::optional<QString> access_token, QString videoId,
                                              QString client_id);

// The live master playlist of `channelId` for the play session `sessionId`.
QString GetChannelVideoUrl(const QString& channelId, const QString& sessionId, const Models::ChannelToken& token);
// The same after fetching the channel's token.
QCoro::Task<QString> GetChannelVideoUrl(std::optional<QString> access_token, QString channelId, QString client_id,
                                        QString sessionId);

// The master playlist of a recorded video, after fetching its token.
QCoro::Task<QString> GetSpecificVideoUrl(std::optional<QString> access_token, QString videoId, QString client_id);

} // namespace CorvaneApi::napis::Channels
