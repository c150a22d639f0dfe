/*
 * Turns what the player page knows about one watched minute into a complete log event. Identity,
 * channel, manifest and viewer fields are copied from the inputs, session ids are derived by
 * hashing, and the playback figures are not measured but computed from the minute count or drawn
 * at random. Nothing is sent or stored here; the caller passes the result on.
 */
#include "MinuteWatchedEvent.h"

#include "Helpers/WebLinks.h"
#include "Md5Helper.h"

#include <QRandomGenerator>

namespace Corvane {

namespace {

using CorvaneApi::Md5Helper::HashString;

// A whole number drawn evenly from [low, high).
qint64 Draw(qint64 low, qint64 high)
{
    return QRandomGenerator::global()->bounded(low, high);
}

// An absent manifest value becomes a null string, so the copies below need no check of their own.
QString Text(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

} // namespace

// Expects the caller to have checked that a signed-in viewer watches a live stream, because
// several fields below state that as constants.
CorvaneApi::GplData::Models::TwitchLogEvent BuildMinuteWatched(const MinuteWatchedInputs& in)
{
    CorvaneApi::GplData::Models::TwitchLogEvent event;
    event.Event = QStringLiteral("minute-watched");
    auto& p = event.Properties;
    const qint64 m = in.Minutes;

    p.MinutesLogged = m;
    p.AppSessionId = in.AppSessionId;
    // Hashes of the app session id, with a different suffix for each purpose. They differ from one
    // another but stay the same for the whole session.
    p.PageSessionId = HashString(in.AppSessionId);
    p.TabSessionId = HashString(in.AppSessionId + QStringLiteral("tab"));
    p.BenchmarkSessionId = HashString(in.AppSessionId + QStringLiteral("serversessionId"));
    p.BenchmarkServerId = HashString(in.AppSessionId + QStringLiteral("serverId"));
    p.PlaySessionId = in.PlaySessionId;
    p.BatchTime = in.UnixSeconds;
    p.ClientTime = static_cast<double>(in.UnixSeconds);
    p.Time = static_cast<double>(in.UnixSeconds);
    p.DeviceId = p.DistinctId = p.SessionDeviceId = p.LocalstorageDeviceId = in.DeviceId;

    // Without a channel these fields keep their defaults. The same goes for the host fields below.
    if (in.Channel) {
        p.Channel = in.Channel->Login;
        p.ChannelId = in.Channel->Id;
        p.Url = ServiceWebLink({ in.Channel->Login }).toString();
        const auto& stream = in.Channel->Stream;
        // A null text is written as null: a stream without a category has no game.
        p.Game = stream && stream->Game ? stream->Game->Name : QString();
    }
    if (in.Host) {
        if (in.Host->Broadcaster) {
            p.HostChannel = in.Host->Broadcaster->Login.toStdString();
            p.HostChannelId = in.Host->Broadcaster->Id.toStdString();
        }
        if (in.Host->Game)
            p.HostedGame = in.Host->Game->Name.toStdString();
    }

    p.Node = Text(in.Manifest.Node);
    p.Origin = Text(in.Manifest.Origin);
    p.BroadcastId = Text(in.Manifest.BroadcastId);
    p.ManifestCluster = Text(in.Manifest.ManifestCluster);
    p.ManifestNode = Text(in.Manifest.ManifestNode);
    p.ManifestNodeType = Text(in.Manifest.ManifestNodeType);
    p.ServingId = Text(in.Manifest.ServingId);
    p.Cluster = Text(in.Manifest.Cluster);
    p.TranscoderType = Text(in.Manifest.TransCodeStack);

    p.LoggedIn = true;
    p.Login = in.User.Login;
    p.UserId = in.User.Id;
    p.Subscriber = in.Token.Subscriber;
    p.Turbo = in.Token.Turbo;
    p.Partner = in.User.Type == QLatin1String("partner");
    p.Staff = in.User.Type == QLatin1String("staff");
    p.IsMod = false;
    p.IsLive = p.Live = true;
    p.ContentMode = QStringLiteral("live");
    p.IsFollowing = in.IsFollowing;
    p.LowLatency = true;
    p.Hidden = false;
    p.ViewportHeight = in.Viewport.height();
    p.ViewportWidth = in.Viewport.width();

    // One draw is multiplied by the minutes: at 10 minutes the result lies between 10000 and
    // 12990, as the upper bound is excluded.
    p.RenderedFrames = m * Draw(1000, 1300);
    p.DroppedFrames = m * Draw(20, 40);
    p.FrameVariance = m * 1117;
    p.EstimatedBandwidth = Draw(202398398, 282398398);
    p.HlsLatencyBroadcaster = Draw(3000, 4005);
    p.HlsLatencyIngest = Draw(-30000000, -20795985);
    p.SecondsOffset = QRandomGenerator::global()->generateDouble() * 40;
    p.TransportDownloadBytes = m * 11769928;
    p.TransportDownloadDuration = m * 19130;
    p.TransportFirstByteLatency = 1489;
    p.TransportSegmentDuration = m * 21992;
    // Fixed rate per minute, so 5 minutes give 55 segments.
    p.TransportSegments = m * 11;
    return event;
}

} // namespace Corvane
