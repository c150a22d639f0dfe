#pragma once

// Gql::Channels: what the program asks of the service about one channel: its information, its
// channel points and the bonus claim, its videos, clips, followers and followed channels, its
// panels, whether the viewer follows it, follow and unfollow, its drops settings, the viewed
// position of a recorded video, and the minute-watched analytics event with the lookup of the
// event collector's address.

#include "Data/Clip.h"
#include "Data/Video.h"
#include "GplData/Models/ClipNode.h"
#include "GplData/Models/CommunityNode.h"
#include "GplData/Models/TwitchLogEvent.h"
#include "GplData/Models/UserNode.h"
#include "GplData/Models/VideoNode.h"
#include "GplData/PagedResponse.h"
#include "Json/Json.h"
#include "TimeRanges.h"
#include "VideoSort.h"
#include "VideoTypes.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace CorvaneApi::Gql {

// The session id the service set as a cookie on the last InitTwitchSettings.
extern std::optional<QString> ServerSessionId;

} // namespace CorvaneApi::Gql

namespace CorvaneApi::Gql::Channels {

using GplData::PagedResponse;
using GplData::Models::ClipNode;
using GplData::Models::CommunityNode;
using GplData::Models::Panel;
using GplData::Models::UserNode;
using GplData::Models::VideoNode;

// The channel of `loginName`, merged from three queries sent in one request: the user with a
// login, the view count and team of the first reply that counts views, the offline image of the
// first reply that has one. Fails when no reply has the channel.
QCoro::Task<std::shared_ptr<UserNode>> GetChannelInfo(QString loginName, QString clientId);

// The channel as its information bar query gives it.
QCoro::Task<std::shared_ptr<UserNode>> GetChannelInfoBar(QString loginName, QString clientId);

// The channel-points context of the channel for the signed-in viewer.
QCoro::Task<std::shared_ptr<CommunityNode>> GetChannelPoints(QString loginName, QString clientId);

// Claims the bonus `claimId` in the channel; fails when the service refuses the claim.
QCoro::Task<> ClaimPts(QString channelId, QString claimId, QString clientId);

// The recorded video, with the storyboard address of the seek previews when the service has one.
QCoro::Task<std::shared_ptr<VideoNode>> GetVideo(QString videoId, QString clientId);

// The clip of the slug.
QCoro::Task<std::shared_ptr<ClipNode>> GetClip(QString slugId, QString clientId);

// One page of the channel's videos (30 a page) in the order and of the broadcast type asked.
QCoro::Task<PagedResponse<Data::Video>> GetVideos(QString clientId, QString channelLogin, VideoSort sort,
                                                  VideoTypes type, std::optional<QString> cursor);

// One page of the channel's clips (20 a page) of the period asked.
QCoro::Task<PagedResponse<Data::Clip>> GetClips(QString clientId, QString login, TimeRanges filter,
                                                std::optional<QString> cursor);

// The information panels of the channel with the user id `id`.
QCoro::Task<QList<Panel>> GetPanels(QString clientId, QString id);

// One page (15, newest first) of the users who follow the channel.
QCoro::Task<PagedResponse<UserNode>> GetFollowers(QString clientId, QString login, std::optional<QString> cursor);

// One page (15, newest first) of the channels the channel follows.
QCoro::Task<PagedResponse<UserNode>> GetFollows(QString clientId, QString login, std::optional<QString> cursor);

// Whether the signed-in viewer follows the channel. Fails when the reply has no relation of the
// viewer to the channel (nobody signed in, or no such channel).
QCoro::Task<bool> CheckFollowed(QString clientId, QString channelLogin);

// Follows the channel (notifications on) or stops following it; fails when the service refuses.
QCoro::Task<> Follow(QString channelId, QString clientId);
QCoro::Task<> Unfollow(QString channelId, QString clientId);

// The channel with its stream's drops flag and its last broadcast's drop campaigns.
QCoro::Task<std::shared_ptr<UserNode>> GetDropsSettings(QString channelLogin, QString clientID);

// Stores the viewer's playback position (seconds) in the video; fails when the service refuses.
QCoro::Task<> UpdateUserViewedVideo(QString userId, qint64 position, QString videoId, QString videoType,
                                    QString clientId);

// The analytics event collector's address from the service's settings document of its mobile
// clients: its "spade_url" member, trimmed, when it is an https address (or an http address on
// this machine, as the stand-in services have). Nothing otherwise, an unreadable document too.
QCoro::Task<std::optional<QString>> GetSpadeUrl();

// Posts the event's JSON, Base64-encoded, as the one form field "data" to the collector. An
// address GetSpadeUrl would not give is not posted to: the event is dropped.
QCoro::Task<> LogMinuteWatch(QString spadeUrl, Json::Value data);
QCoro::Task<> LogMinuteWatch(QString spadeUrl, GplData::Models::TwitchLogEvent data);

// GETs `url` and keeps the "server_session_id" its Set-Cookie headers carry in ServerSessionId.
// Fails when the reply sets no cookie at all.
QCoro::Task<> InitTwitchSettings(QString url);

} // namespace CorvaneApi::Gql::Channels
