/*
 * Builds the record of one minute-watched event as a flat set of members with starting values, and
 * pairs them with snake_case JSON keys in the table at the end. Constructing the record fills in
 * the client description, partly from HttpHelper and AppConfig; the sender then sets what belongs
 * to the viewer, channel and session before the record is written. No member is recomputed when
 * another changes, so values that describe the same thing have to be set together.
 */
#pragma once

#include "Config/AppConfig.h"
#include "HttpHelper.h"
#include "Json/Json.h"

#include <QString>

namespace CorvaneApi::GplData::Models {

// The properties of one minute-watched event. Every member is written on every event, nulls
// included; the defaults describe a desktop browser watching on the service's web site, and the
// sender overwrites what it knows. JSON-valued members are sent as they are (null by default).
struct Properties {
    // How the client describes itself.
    QString AppVersion = QStringLiteral("0b8d2bf7-2bdf-477d-9804-b1f8c18359a0");
    // Repeats the literal of AppVersion instead of referring to it, so a change to one default has
    // to be made in both if they are to stay equal.
    QString ClientBuildId = QStringLiteral("0b8d2bf7-2bdf-477d-9804-b1f8c18359a0");
    QString ClientApp = QStringLiteral("twilight");
    QString Platform = QStringLiteral("web");
    // Cuts by length, so the agent string has to start with "Mozilla/": the first 8 characters go,
    // and "Mozilla/5.0 (X)" becomes "5.0 (X)". It reads HttpHelper's string and not the member
    // UserAgent, because members are initialised in declaration order and that one is not yet
    // constructed here.
    QString Browser = HttpHelper::UserAgent.mid(QStringLiteral("Mozilla/").size());
    QString BrowserFamily = QStringLiteral("microsoft edge");
    // The browser family and version, like the system name and version below, are fixed text and
    // not parsed from the agent string. Changing HttpHelper::UserAgent leaves them alone, so they
    // need to be changed with it.
    QString BrowserVersion = QStringLiteral("80.0");
    // Assigning this member later does not update Browser, which was cut from HttpHelper's string
    // at construction; a sender that replaces one has to replace both.
    QString UserAgent = HttpHelper::UserAgent;
    QString OsName = QStringLiteral("Windows");
    QString OsVersion = QStringLiteral("NT 10.0");
    // Looked up each time a record is constructed, so the configuration must be ready by then.
    // Avoid a record at namespace scope, since the order of static initialisation between source
    // files is not fixed.
    QString Domain = Corvane::Shared::AppConfig::Text("service.webDomain");
    // Takes only the host part of the configured web root. It comes from a different setting than
    // Domain, so the two settings have to be kept consistent with each other.
    QString Host = Corvane::Shared::AppConfig::Url("service.webRoot").host();
    QString PreferredLanguage = QStringLiteral("en-US");
    QString ReceivedLanguage = QStringLiteral("en");
    QString Language = QStringLiteral("en");
    QString Location = QStringLiteral("channel");
    QString Referrer = QStringLiteral("");
    QString ReferrerHost = QStringLiteral("");
    QString ReferrerUrl = QStringLiteral("");
    QString ReferrerDomain = QStringLiteral("");
    bool Bornuser = false;
    bool CollapseLeft = true;
    bool CollapseRight = false;

    // The player and its state.
    QString Backend = QStringLiteral("mediaplayer");
    QString BackendVersion = QStringLiteral("0.9.0-0a909edc");
    // The same text as BackendVersion, again as a separate literal; change the two together to
    // keep them equal.
    QString CoreVersion = QStringLiteral("0.9.0-0a909edc");
    QString Player = QStringLiteral("site");
    QString PlayerSizeMode = QStringLiteral("default");
    QString Quality = QStringLiteral("auto");
    // Has to agree with VidHeight, VidWidth and CurrentFps: "720p60" goes with a height of 720, a
    // width of 1280 (720 * 16 / 9) and 60 frames per second. A sender that reports another format
    // should set all four.
    QString StreamFormat = QStringLiteral("720p60");
    qint64 VidHeight = 720;
    qint64 VidWidth = 1280;
    double VideoBufferSize = 3.164444;
    double Volume = 0.5;
    double PlaybackRate = 1.0;
    qint64 AverageBitrate = 4275139;
    qint64 CurrentBitrate = 3257387;
    qint64 CurrentFps = 60;
    qint64 DecodedFrames = 0;
    bool Muted = false;
    bool IsPbyp = false;
    qint64 TimeSpentHidden = 0;
    bool AppFullscreen = false;
    bool Autoplayed = true;
    bool CaptionsEnabled = false;
    bool ChatVisible = true;
    QString ChatVisibilityStatus = QStringLiteral("visible");
    // This starts as "live" while the flags IsLive and Live start as false, so the defaults alone
    // do not describe a live channel; the sender has to set the flags.
    QString ContentMode = QStringLiteral("live");
    bool IsAdPlaying = false;
    bool MseSupport = true;
    bool PlaybackGated = false;
    QString BroadcasterSoftware = QStringLiteral("unknown_rtmp");
    // The identifiers from here to BenchmarkServerId have no default text and start as null
    // strings. Nothing in this record generates them or copies one to another, even where two
    // should hold the same value.
    QString DeviceId;
    QString DistinctId;
    QString LocalstorageDeviceId;
    QString SessionDeviceId;
    QString TabSessionId;
    QString PageSessionId;
    QString AppSessionId;
    QString PlaySessionId;
    QString BenchmarkSessionId;
    QString BenchmarkServerId;
    // A whole number, while ClientTime and Time are doubles and can carry fractions; assigning a
    // fractional time here drops the fraction.
    qint64 BatchTime = 0;
    double ClientTime = 0.0;
    double Time = 0.0;
    QString Url;
    // Zero until set, unlike VidHeight and VidWidth: the viewport does not follow the video size.
    qint64 ViewportHeight = 0;
    qint64 ViewportWidth = 0;
    QString Channel;
    // Held as text, so it is written as a JSON string and not as a number.
    QString ChannelId;
    QString Game;
    // A JSON value rather than a QString, so that it can hold null as well as text or an object
    // without a change of type.
    Json::Value HostedGame;
    Json::Value HostChannel;
    Json::Value HostChannelId;
    QString BroadcastId;
    // Separate from Live and written under its own key; setting one does not set the other.
    bool IsLive = false;
    bool Live = false;
    bool LowLatency = false;
    // From here to ManifestNodeType the names match members of ManifestInfo, as does BroadcastId
    // above. There they are optional, but a plain QString has no such state, so code copying them
    // must choose the text for an absent attribute, for example with value_or.
    QString Cluster;
    QString Node;
    QString Origin;
    QString ServingId;
    QString ManifestCluster;
    QString ManifestNode;
    QString ManifestNodeType;
    QString TranscoderType;
    Json::Value SquadStreamId;
    Json::Value SquadStreamSessionId;
    Json::Value SquadStreamPresentationId;

    // Measurements.
    qint64 MinutesLogged = 0;
    // The counters here start at zero and are not derived from one another; DecodedFrames, which
    // belongs with them, is declared among the player members above.
    qint64 DroppedFrames = 0;
    qint64 RenderedFrames = 0;
    qint64 FrameVariance = 0;
    qint64 EstimatedBandwidth = 0;
    qint64 HlsLatencyBroadcaster = 0;
    qint64 HlsLatencyIngest = 0;
    // The one measurement in this group held as a double, so it keeps fractions of a second.
    double SecondsOffset = 0.0;
    qint64 TransportDownloadBytes = 0;
    qint64 TransportDownloadDuration = 0;
    qint64 TransportFirstByteLatency = 0;
    qint64 TransportSegmentDuration = 0;
    qint64 TransportSegments = 0;
    bool Hidden = false;
    // The defaults describe a viewer who is not signed in: no id, no login and LoggedIn false. Set
    // the three together, as none is worked out from the others.
    QString UserId;
    QString Login;
    bool LoggedIn = false;
    // A plain bool has no unknown state, so a relation the sender did not look up is reported as
    // false.
    bool IsFollowing = false;
    bool IsMod = false;
    bool Partner = false;
    // Unlike the flags around it this can be null, which keeps "not known" apart from false.
    Json::Value Staff;
    bool Subscriber = false;
    bool Turbo = false;
    Json::Value ViewerExemptionReason;
};
// Each entry ties a member to its key on the wire, so PlayerSizeMode becomes "player_size_mode". A
// new member needs an entry here as well as its declaration, or it is not part of the event.
// Renaming a member changes only the first argument; the key has to stay as the receiver expects
// it.
CV_JSON_TABLE(Properties,
              CV_FIELD(AppVersion, "app_version"),
              CV_FIELD(ClientBuildId, "client_build_id"),
              CV_FIELD(ClientApp, "client_app"),
              CV_FIELD(Platform, "platform"),
              CV_FIELD(Browser, "browser"),
              CV_FIELD(BrowserFamily, "browser_family"),
              CV_FIELD(BrowserVersion, "browser_version"),
              CV_FIELD(UserAgent, "user_agent"),
              CV_FIELD(OsName, "os_name"),
              CV_FIELD(OsVersion, "os_version"),
              CV_FIELD(Domain, "domain"),
              CV_FIELD(Host, "host"),
              CV_FIELD(PreferredLanguage, "preferred_language"),
              CV_FIELD(ReceivedLanguage, "received_language"),
              CV_FIELD(Language, "language"),
              CV_FIELD(Location, "location"),
              CV_FIELD(Referrer, "referrer"),
              CV_FIELD(ReferrerHost, "referrer_host"),
              CV_FIELD(ReferrerUrl, "referrer_url"),
              CV_FIELD(ReferrerDomain, "referrer_domain"),
              CV_FIELD(Bornuser, "bornuser"),
              CV_FIELD(CollapseLeft, "collapse_left"),
              CV_FIELD(CollapseRight, "collapse_right"),
              CV_FIELD(Backend, "backend"),
              CV_FIELD(BackendVersion, "backend_version"),
              CV_FIELD(CoreVersion, "core_version"),
              CV_FIELD(Player, "player"),
              CV_FIELD(PlayerSizeMode, "player_size_mode"),
              CV_FIELD(Quality, "quality"),
              CV_FIELD(StreamFormat, "stream_format"),
              CV_FIELD(VidHeight, "vid_height"),
              CV_FIELD(VidWidth, "vid_width"),
              CV_FIELD(VideoBufferSize, "video_buffer_size"),
              CV_FIELD(Volume, "volume"),
              CV_FIELD(PlaybackRate, "playback_rate"),
              CV_FIELD(AverageBitrate, "average_bitrate"),
              CV_FIELD(CurrentBitrate, "current_bitrate"),
              CV_FIELD(CurrentFps, "current_fps"),
              CV_FIELD(DecodedFrames, "decoded_frames"),
              CV_FIELD(Muted, "muted"),
              CV_FIELD(IsPbyp, "is_pbyp"),
              CV_FIELD(TimeSpentHidden, "time_spent_hidden"),
              CV_FIELD(AppFullscreen, "app_fullscreen"),
              CV_FIELD(Autoplayed, "autoplayed"),
              CV_FIELD(CaptionsEnabled, "captions_enabled"),
              CV_FIELD(ChatVisible, "chat_visible"),
              CV_FIELD(ChatVisibilityStatus, "chat_visibility_status"),
              CV_FIELD(ContentMode, "content_mode"),
              CV_FIELD(IsAdPlaying, "is_ad_playing"),
              CV_FIELD(MseSupport, "mse_support"),
              CV_FIELD(PlaybackGated, "playback_gated"),
              CV_FIELD(BroadcasterSoftware, "broadcaster_software"),
              CV_FIELD(DeviceId, "device_id"),
              CV_FIELD(DistinctId, "distinct_id"),
              CV_FIELD(LocalstorageDeviceId, "localstorage_device_id"),
              CV_FIELD(SessionDeviceId, "session_device_id"),
              CV_FIELD(TabSessionId, "tab_session_id"),
              CV_FIELD(PageSessionId, "page_session_id"),
              CV_FIELD(AppSessionId, "app_session_id"),
              CV_FIELD(PlaySessionId, "play_session_id"),
              CV_FIELD(BenchmarkSessionId, "benchmark_session_id"),
              CV_FIELD(BenchmarkServerId, "benchmark_server_id"),
              CV_FIELD(BatchTime, "batch_time"),
              CV_FIELD(ClientTime, "client_time"),
              CV_FIELD(Time, "time"),
              CV_FIELD(Url, "url"),
              CV_FIELD(ViewportHeight, "viewport_height"),
              CV_FIELD(ViewportWidth, "viewport_width"),
              CV_FIELD(Channel, "channel"),
              CV_FIELD(ChannelId, "channel_id"),
              CV_FIELD(Game, "game"),
              CV_FIELD(HostedGame, "hosted_game"),
              CV_FIELD(HostChannel, "host_channel"),
              CV_FIELD(HostChannelId, "host_channel_id"),
              CV_FIELD(BroadcastId, "broadcast_id"),
              CV_FIELD(IsLive, "is_live"),
              CV_FIELD(Live, "live"),
              CV_FIELD(LowLatency, "low_latency"),
              CV_FIELD(Cluster, "cluster"),
              CV_FIELD(Node, "node"),
              CV_FIELD(Origin, "origin"),
              CV_FIELD(ServingId, "serving_id"),
              CV_FIELD(ManifestCluster, "manifest_cluster"),
              CV_FIELD(ManifestNode, "manifest_node"),
              CV_FIELD(ManifestNodeType, "manifest_node_type"),
              CV_FIELD(TranscoderType, "transcoder_type"),
              CV_FIELD(SquadStreamId, "squad_stream_id"),
              CV_FIELD(SquadStreamSessionId, "squad_stream_session_id"),
              CV_FIELD(SquadStreamPresentationId, "squad_stream_presentation_id"),
              CV_FIELD(MinutesLogged, "minutes_logged"),
              CV_FIELD(DroppedFrames, "dropped_frames"),
              CV_FIELD(RenderedFrames, "rendered_frames"),
              CV_FIELD(FrameVariance, "frame_variance"),
              CV_FIELD(EstimatedBandwidth, "estimated_bandwidth"),
              CV_FIELD(HlsLatencyBroadcaster, "hls_latency_broadcaster"),
              CV_FIELD(HlsLatencyIngest, "hls_latency_ingest"),
              CV_FIELD(SecondsOffset, "seconds_offset"),
              CV_FIELD(TransportDownloadBytes, "transport_download_bytes"),
              CV_FIELD(TransportDownloadDuration, "transport_download_duration"),
              CV_FIELD(TransportFirstByteLatency, "transport_first_byte_latency"),
              CV_FIELD(TransportSegmentDuration, "transport_segment_duration"),
              CV_FIELD(TransportSegments, "transport_segments"),
              CV_FIELD(Hidden, "hidden"),
              CV_FIELD(UserId, "user_id"),
              CV_FIELD(Login, "login"),
              CV_FIELD(LoggedIn, "logged_in"),
              CV_FIELD(IsFollowing, "is_following"),
              CV_FIELD(IsMod, "is_mod"),
              CV_FIELD(Partner, "partner"),
              CV_FIELD(Staff, "staff"),
              CV_FIELD(Subscriber, "subscriber"),
              CV_FIELD(Turbo, "turbo"),
              CV_FIELD(ViewerExemptionReason, "viewer_exemption_reason"))

} // namespace CorvaneApi::GplData::Models
