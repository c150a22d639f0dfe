/*
 * Stands in for the playback side of a video service with three local HTTP servers that share one
 * object's state. A client asks the api server for a token, which is stored per login or video id,
 * then sends its text and signature to the usher server, which compares them with the stored pair
 * and replies with a master playlist. The addresses in that playlist lead to the media server,
 * which reads files that PrepareMedia() had ffmpeg write to a temporary folder. Tokens must be
 * issued or set before a master playlist is requested, and PrepareMedia() must succeed before
 * segments and sheets can be fetched.
 */
#include "FakeHlsService.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace CorvaneFakes {
namespace {

// The limit applies to each ffmpeg run, so PrepareMedia() with its two runs can block for about
// twice this long.
constexpr int kFfmpegTimeoutMs = 60000;
constexpr const char* kPlaylistType = "application/vnd.apple.mpegurl";

QByteArray Sha1Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

// A number that stays the same for the same text, for ids inside the tokens.
qint64 StableId(const QString& text)
{
    // The first four digest bytes are read as one big-endian number, and the last step brings it
    // into 100000000 to 999999999, so the id has nine digits for any text. Bytes 00 00 01 00 give
    // 256 and so the id 100000256.
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5);
    qint64 id = 0;
    for (int i = 0; i < 4; ++i)
        id = (id << 8) | static_cast<unsigned char>(digest[i]);
    return 100000000 + id % 900000000;
}

// Values of the query as a form decoder on the service reads them: pairs split at "&" and the
// first "=", "+" read as a blank, then percent-decoded. A value whose "&" or "=" was not
// encoded therefore arrives cut or split, as it would on the service.
QString FormValue(const RecordedRequest& request, const QByteArray& key)
{
    // Works on the raw target, because splitting after decoding would take an encoded "&" inside a
    // value for a separator. The first pair with the name wins, and a missing key gives the same
    // empty text as an empty value.
    const qsizetype mark = request.target.indexOf('?');
    if (mark < 0)
        return {};
    for (const QByteArray& pair : request.target.mid(mark + 1).split('&')) {
        const qsizetype equals = pair.indexOf('=');
        const QByteArray name = equals < 0 ? pair : pair.left(equals);
        if (name != key)
            continue;
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        // Blanks have to be restored before percent-decoding, or a real plus sent as %2B would
        // turn into a blank too: "a+b%2Bc" becomes "a b+c".
        value.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    }
    return {};
}

// The one path segment of the request between `prefix` and `suffix`, decoded, or an empty text
// when the path does not have that shape. The raw target is split first, so an encoded slash
// stays inside the segment as it does on the service.
QString Segment(const RecordedRequest& request, const QByteArray& prefix, const QByteArray& suffix)
{
    const qsizetype mark = request.target.indexOf('?');
    const QByteArray path = mark < 0 ? request.target : request.target.left(mark);
    // The size test demands at least one character in the middle and keeps prefix and suffix from
    // overlapping. For "/api/channel/hls/ada.m3u8" the path has 25 characters, prefix and suffix
    // take 17 and 5, and the remaining 3 are "ada".
    if (!path.startsWith(prefix) || !path.endsWith(suffix) || path.size() <= prefix.size() + suffix.size())
        return {};
    const QByteArray middle = path.mid(prefix.size(), path.size() - prefix.size() - suffix.size());
    // A plain slash here means more than one segment and is refused, while %2F passes this test
    // and is decoded afterwards.
    return middle.contains('/') ? QString() : QString::fromUtf8(QByteArray::fromPercentEncoding(middle));
}

FakeResponse MissingClientId()
{
    // The status stands both in the JSON text and as the HTTP status, so the two have to be
    // changed together.
    return FakeResponse::Json(R"({"error":"Bad Request","status":400,"message":"No client id specified"})", 400);
}

// Replies 403 with an array holding one error object, the same outer shape as the usher's 404
// replies. The url field repeats the raw target, query included, so a failing test can see what
// was sent.
FakeResponse Unauthorized(const RecordedRequest& request)
{
    const nlohmann::ordered_json body = nlohmann::ordered_json::array({{
        {"url", request.target.toStdString()},
        {"error", "Unauthorized"},
        {"error_code", "unauthorized_entitlements"},
        {"type", "error"},
    }});
    return FakeResponse::Json(QByteArray::fromStdString(body.dump()), 403);
}

QString FormatNumber(double value)
{
    // Fixed notation with three decimals, so a rate of 30 is written as "30.000".
    return QString::number(value, 'f', 3);
}

} // namespace

// The servers are created before the routes are added, since each Route method uses one of them.
// Every server starts listening in its own constructor, so a failure to listen comes out of this
// constructor as an exception.
FakeHlsService::FakeHlsService()
    : api_(std::make_unique<FakeHttpServer>()),
      usher_(std::make_unique<FakeHttpServer>()),
      media_(std::make_unique<FakeHttpServer>())
{
    RouteTokens();
    RouteMasters();
    RouteMedia();
}

FakeHlsService::~FakeHlsService() = default;

// The ports are picked anew for each object, so a patch fits only the instance it came from. The
// media server is left out because clients learn its address from the playlists or from
// StoryboardUrl().
nlohmann::ordered_json FakeHlsService::ConfigPatch() const
{
    return {{"service",
             {{"restRoot", api_->BaseUrl().toString().toStdString()},
              {"usherRoot", usher_->BaseUrl().toString().toStdString()}}}};
}

// Each group must equal a variant name in PrepareMedia()'s -var_stream_map, since ffmpeg names the
// folders by it and VariantUrl() builds its path from it. The bandwidths are video plus audio bit
// rate with a tenth added: (800000 + 96000) * 1.1 = 985600 for the first, and 96000 * 1.1 = 105600
// for audio only.
const QList<FakeHlsService::Rung>& FakeHlsService::Rungs()
{
    static const QList<Rung> rungs{
        {QStringLiteral("360p30"), QStringLiteral("360p30 (source)"), 985600, 640, 360,
         QStringLiteral("avc1.42C01E,mp4a.40.2"), 30},
        {QStringLiteral("180p30"), QStringLiteral("180p"), 435600, 320, 180, QStringLiteral("avc1.42C00D,mp4a.40.2"),
         30},
        {QStringLiteral("audio_only"), QStringLiteral("audio_only"), 105600, 0, 0, QStringLiteral("mp4a.40.2"), 0},
    };
    return rungs;
}

// Kept as a list of pairs, not a hash, because the order is part of the playlist text.
// LiveMasterPlaylist() puts the values between quotes without escaping, so a value must not
// contain a quote.
const QList<QPair<QString, QString>>& FakeHlsService::SessionAttributes()
{
    static const QList<QPair<QString, QString>> attributes{
        {QStringLiteral("NODE"), QStringLiteral("video-edge-7f3a21.loc01")},
        {QStringLiteral("MANIFEST-NODE-TYPE"), QStringLiteral("weaver_cluster")},
        {QStringLiteral("MANIFEST-NODE"), QStringLiteral("video-weaver.loc01")},
        {QStringLiteral("SUPPRESS"), QStringLiteral("false")},
        {QStringLiteral("SERVER-TIME"), QStringLiteral("1700000000.00")},
        {QStringLiteral("TRANSCODESTACK"), QStringLiteral("2023TranscodeX264_V2")},
        {QStringLiteral("USER-IP"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("SERVING-ID"), QStringLiteral("9d8c7b6a5f4e3d2c1b0a99887766554f")},
        {QStringLiteral("CLUSTER"), QStringLiteral("loc01")},
        {QStringLiteral("ABS"), QStringLiteral("false")},
        {QStringLiteral("VIDEO-SESSION-ID"), QStringLiteral("6254880123456789012")},
        {QStringLiteral("BROADCAST-ID"), QStringLiteral("40123456789")},
        {QStringLiteral("STREAM-TIME"), QStringLiteral("4.000000")},
        {QStringLiteral("B"), QStringLiteral("false")},
        {QStringLiteral("USER-COUNTRY"), QStringLiteral("ZZ")},
        {QStringLiteral("MANIFEST-CLUSTER"), QStringLiteral("loc01")},
        {QStringLiteral("ORIGIN"), QStringLiteral("s3")},
        {QStringLiteral("C"), QStringLiteral("aHR0cDovLzEyNy4wLjAuMS8=")},
        {QStringLiteral("D"), QStringLiteral("false")},
    };
    return attributes;
}

QString FakeHlsService::FfmpegPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// Becomes non-empty as soon as PrepareMedia() has created the folder, even if a later step fails,
// so HasMedia() is the test for usable media. The folder is deleted along with this object.
QString FakeHlsService::MediaDir() const
{
    return mediaDir_ ? mediaDir_->path() : QString();
}

// Blocks until both ffmpeg runs are done. After a success further calls return at once; after a
// failure a new call starts again in a fresh folder, and replacing mediaDir_ removes the old one.
QString FakeHlsService::PrepareMedia()
{
    if (mediaReady_)
        return {};
    const QString ffmpeg = FfmpegPath();
    if (ffmpeg.isEmpty())
        return QStringLiteral("ffmpeg is not on PATH");
    mediaDir_ = std::make_unique<QTemporaryDir>();
    if (!mediaDir_->isValid())
        return QStringLiteral("no temporary folder for the media");
    // The second run writes to storyboards/high-0.jpg and low-0.jpg, and that folder has to exist
    // before ffmpeg opens them.
    if (!QDir(mediaDir_->path()).mkpath(QStringLiteral("storyboards")))
        return QStringLiteral("cannot make the storyboard folder");

    // -nostdin and -y keep ffmpeg from waiting for an answer nobody can give, and the error log
    // level leaves little but the cause of a failure in the output that is returned to the caller.
    const QStringList common{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                             QStringLiteral("error"), QStringLiteral("-y")};
    // Thirty frames per key frame at 30 frames a second give one key frame a second, matching
    // -hls_time 1, so four seconds are cut into four segments; scene-cut key frames are switched
    // off to keep that grid. The sound is mapped three times because each variant needs its own
    // audio stream. For the storyboards, four frames at one per second fill the 2 x 2 sheet
    // exactly, which is what the count, rows, cols and interval in RouteMedia() describe.
    const QList<QStringList> runs{
        // Two picture sizes and audio only, one-second segments with a key frame at each start.
        common + QStringList{
            "-f", "lavfi", "-i", "testsrc=size=640x360:rate=30",
            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
            "-filter_complex", "[0:v]split=2[big][small];[small]scale=320:180[smallout]",
            "-map", "[big]", "-map", "[smallout]", "-map", "1:a", "-map", "1:a", "-map", "1:a",
            "-t", "4", "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast",
            "-g", "30", "-keyint_min", "30", "-sc_threshold", "0", "-b:v:0", "800k", "-b:v:1", "300k",
            "-c:a", "aac", "-b:a", "96k",
            "-f", "hls", "-hls_time", "1", "-hls_list_size", "0", "-hls_playlist_type", "vod",
            "-hls_segment_filename", "%v/seg%03d.ts",
            "-var_stream_map", "v:0,a:0,name:360p30 v:1,a:1,name:180p30 a:2,name:audio_only",
            "%v/index.m3u8"},
        // One sheet of 2 x 2 cells per storyboard, a cell per second.
        common + QStringList{
            "-f", "lavfi", "-i", "testsrc=size=640x360:rate=1", "-t", "4",
            "-filter_complex", "[0:v]split=2[a][b];[a]scale=160:90,tile=2x2[high];[b]scale=80:45,tile=2x2[low]",
            "-map", "[high]", "-frames:v", "1", "-update", "1", "storyboards/high-0.jpg",
            "-map", "[low]", "-frames:v", "1", "-update", "1", "storyboards/low-0.jpg"},
    };
    for (const QStringList& arguments : runs) {
        QProcess process;
        // The output paths in the arguments are relative, so they land in the temporary folder
        // only because of this.
        process.setWorkingDirectory(mediaDir_->path());
        // ffmpeg reports errors on standard error; merging the channels lets the single readAll()
        // below pick them up.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(ffmpeg, arguments);
        // Also returns false when the process could not be started, which is why the message
        // carries errorString() and not just a timeout text.
        if (!process.waitForFinished(kFfmpegTimeoutMs)) {
            process.kill();
            // Gives the killed process time to end before the QProcess object goes out of scope.
            process.waitForFinished(5000);
            return QStringLiteral("ffmpeg did not finish: ") + process.errorString();
        }
        // The exit code means something only after a normal exit, so a crash is tested for
        // separately.
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return QStringLiteral("ffmpeg failed (%1): %2")
                .arg(process.exitCode())
                .arg(QString::fromLocal8Bit(process.readAll()).trimmed());
    }
    // Set only after both runs have succeeded, so ServeFile() does not hand out a half-made set of
    // files.
    mediaReady_ = true;
    return {};
}

// Returns the stored token or makes and stores one. Storing matters because the text contains the
// current time: a token built again a second later would differ, and the usher's exact comparison
// would refuse the first one.
FakeHlsService::Token FakeHlsService::ChannelToken(const QString& login)
{
    if (const auto it = channelTokens_.constFind(login); it != channelTokens_.cend())
        return *it;
    // The ordered JSON type keeps the keys in the order written here, which fixes the token text.
    // The expiry lies 1200 seconds, or 20 minutes, ahead, but the usher compares the text only and
    // does not read it.
    const nlohmann::ordered_json rights{
        {"adblock", false},
        {"authorization", {{"forbidden", false}, {"reason", ""}}},
        {"blackout_enabled", false},
        {"channel", login.toStdString()},
        {"channel_id", StableId(login)},
        {"chansub", {{"restricted_bitrates", nlohmann::ordered_json::array()}, {"view_until", 1924905600}}},
        {"ci_gb", false},
        {"geoblock_reason", ""},
        {"device_id", nullptr},
        {"expires", QDateTime::currentSecsSinceEpoch() + 1200},
        {"extended_history_allowed", false},
        {"game", ""},
        {"hide_ads", false},
        {"https_required", true},
        {"mature", false},
        {"partner", false},
        {"platform", "web"},
        {"player_type", "site"},
        {"private", {{"allowed_to_view", true}}},
        {"privileged", false},
        {"role", ""},
        {"server_ads", true},
        {"show_ads", true},
        {"subscriber", false},
        {"turbo", false},
        {"user_id", nullptr},
        {"user_ip", "127.0.0.1"},
        {"version", 2},
    };
    const QByteArray text = QByteArray::fromStdString(rights.dump());
    // The signature is the SHA-1 of the exact UTF-8 text, 40 hex digits. It is stored and later
    // compared as a string, not computed again, so a token set by a test may carry any signature.
    Token token{QString::fromUtf8(text), QString::fromLatin1(Sha1Hex(text))};
    channelTokens_.insert(login, token);
    return token;
}

// Works like ChannelToken() with a smaller set of rights and its own table, so a login and a video
// id with the same text do not collide.
FakeHlsService::Token FakeHlsService::VideoToken(const QString& videoId)
{
    if (const auto it = videoTokens_.constFind(videoId); it != videoTokens_.cend())
        return *it;
    const nlohmann::ordered_json rights{
        {"authorization", {{"forbidden", false}, {"reason", ""}}},
        {"chansub", {{"restricted_bitrates", nlohmann::ordered_json::array()}}},
        {"device_id", nullptr},
        {"expires", QDateTime::currentSecsSinceEpoch() + 1200},
        {"https_required", true},
        {"privileged", false},
        {"user_id", nullptr},
        {"version", 2},
        {"vod_id", videoId.toStdString()},
    };
    const QByteArray text = QByteArray::fromStdString(rights.dump());
    Token token{QString::fromUtf8(text), QString::fromLatin1(Sha1Hex(text))};
    videoTokens_.insert(videoId, token);
    return token;
}

// Replaces whatever was issued before, so a client still holding the older token gets a 403. It
// also makes the login known to the usher without a request to the api server, and later token
// requests return this pair.
void FakeHlsService::SetChannelToken(const QString& login, Token token)
{
    channelTokens_.insert(login, std::move(token));
}

// The same replacement for a video id, with the same effect on tokens already handed out.
void FakeHlsService::SetVideoToken(const QString& videoId, Token token)
{
    videoTokens_.insert(videoId, std::move(token));
}

// The group is both the id in the playlist and the folder on disk, so the first variant leads to
// /hls/360p30/index.m3u8 on the media server.
QUrl FakeHlsService::VariantUrl(const Rung& rung) const
{
    QUrl url = media_->BaseUrl();
    url.setPath(QStringLiteral("/hls/%1/index.m3u8").arg(rung.group));
    return url;
}

// RouteMedia() cuts the id back out of this path by removing "-info.json", so the two must keep
// the same ending.
QUrl FakeHlsService::StoryboardUrl(const QString& videoId) const
{
    QUrl url = media_->BaseUrl();
    url.setPath(QStringLiteral("/storyboards/%1-info.json").arg(videoId));
    return url;
}

// Writes two header lines and then three lines per variant: the media line, the stream line and
// the address. The address has to follow its stream line directly, because HLS ties the two
// together by position.
QString FakeHlsService::LiveMasterPlaylist() const
{
    QStringList session;
    for (const auto& [name, value] : SessionAttributes())
        session << QStringLiteral("%1=\"%2\"").arg(name, value);
    QStringList lines{QStringLiteral("#EXTM3U"), QStringLiteral("#EXT-X-TWITCH-INFO:") + session.join(u',')};
    for (const Rung& rung : Rungs()) {
        // A width of zero marks the audio variant, which is not selected by default and has
        // neither a resolution nor a frame rate.
        const bool audio = rung.width == 0;
        lines << QStringLiteral("#EXT-X-MEDIA:TYPE=VIDEO,GROUP-ID=\"%1\",NAME=\"%2\",AUTOSELECT=%3,DEFAULT=%3")
                     .arg(rung.group, rung.name, audio ? QStringLiteral("NO") : QStringLiteral("YES"));
        // The bandwidth is stored as a double but must appear as a whole number, hence the cast.
        QString info = QStringLiteral("#EXT-X-STREAM-INF:BANDWIDTH=%1").arg(static_cast<qint64>(rung.bandwidth));
        if (!audio)
            info += QStringLiteral(",RESOLUTION=%1x%2").arg(rung.width).arg(rung.height);
        info += QStringLiteral(",CODECS=\"%1\",VIDEO=\"%2\"").arg(rung.codecs, rung.group);
        if (!audio)
            info += QStringLiteral(",FRAME-RATE=") + FormatNumber(rung.frameRate);
        lines << info << VariantUrl(rung).toString();
    }
    return lines.join(u'\n') + u'\n';
}

// Differs from the live playlist on purpose in the details a parser might depend on: the session
// attributes are a fixed line of their own, NAME repeats the group id, and CODECS comes before
// RESOLUTION. The second variant is therefore named "180p30" here but "180p" in the live one.
QString FakeHlsService::VideoMasterPlaylist() const
{
    QStringList lines{
        QStringLiteral("#EXTM3U"),
        QStringLiteral("#EXT-X-TWITCH-INFO:ORIGIN=\"s3\",B=\"false\",REGION=\"LOC\",USER-IP=\"127.0.0.1\","
                       "SERVING-ID=\"1a2b3c4d5e6f708192a3b4c5d6e7f809\",CLUSTER=\"cloudfront_vod\","
                       "USER-COUNTRY=\"ZZ\",MANIFEST-CLUSTER=\"cloudfront_vod\""),
    };
    for (const Rung& rung : Rungs()) {
        const bool audio = rung.width == 0;
        lines << QStringLiteral("#EXT-X-MEDIA:TYPE=VIDEO,GROUP-ID=\"%1\",NAME=\"%2\",AUTOSELECT=%3,DEFAULT=%3")
                     .arg(rung.group, rung.group, audio ? QStringLiteral("NO") : QStringLiteral("YES"));
        QString info = QStringLiteral("#EXT-X-STREAM-INF:BANDWIDTH=%1,CODECS=\"%2\"")
                           .arg(static_cast<qint64>(rung.bandwidth))
                           .arg(rung.codecs);
        if (!audio)
            info += QStringLiteral(",RESOLUTION=%1x%2").arg(rung.width).arg(rung.height);
        info += QStringLiteral(",VIDEO=\"%1\"").arg(rung.group);
        if (!audio)
            info += QStringLiteral(",FRAME-RATE=") + FormatNumber(rung.frameRate);
        lines << info << VariantUrl(rung).toString();
    }
    return lines.join(u'\n') + u'\n';
}

// The login or id sits in the middle of the path, so prefix routes catch the requests and
// Segment() checks the rest of the shape. The handlers capture this, which works because the
// object owns the servers and cannot be copied.
void FakeHlsService::RouteTokens()
{
    api_->RoutePrefix("GET", QStringLiteral("/api/channels/"), [this](const RecordedRequest& request) {
        const QString login = Segment(request, "/api/channels/", "/access_token");
        // The path is judged before the header, so a malformed address gives 404 even without a
        // Client-ID.
        if (login.isEmpty())
            return FakeResponse::Json(R"({"error":"Not Found","status":404,"message":"Not Found"})", 404);
        if (!request.HasHeader("Client-ID"))
            return MissingClientId();
        // Asking for the token is also what registers the login, since RouteMasters() looks it up
        // in the same table.
        const Token token = ChannelToken(login);
        // The token is itself JSON text placed in a JSON string, so it is escaped once more on the
        // way out. A client must send back the unescaped text unchanged, without parsing and
        // rewriting it.
        const nlohmann::ordered_json body{
            {"token", token.token.toStdString()}, {"sig", token.sig.toStdString()}, {"mobile_restricted", false}};
        return FakeResponse::Json(QByteArray::fromStdString(body.dump()));
    });
    api_->RoutePrefix("GET", QStringLiteral("/api/vods/"), [this](const RecordedRequest& request) {
        const QString id = Segment(request, "/api/vods/", "/access_token");
        if (id.isEmpty())
            return FakeResponse::Json(R"({"error":"Not Found","status":404,"message":"Not Found"})", 404);
        if (!request.HasHeader("Client-ID"))
            return MissingClientId();
        const Token token = VideoToken(id);
        const nlohmann::ordered_json body{{"token", token.token.toStdString()}, {"sig", token.sig.toStdString()}};
        return FakeResponse::Json(QByteArray::fromStdString(body.dump()));
    });
}

// Looks tokens up without creating them. A playlist requested before its token therefore gets 404,
// while a known login or id with a wrong token or signature gets 403.
void FakeHlsService::RouteMasters()
{
    usher_->RoutePrefix("GET", QStringLiteral("/api/channel/hls/"), [this](const RecordedRequest& request) {
        const QString login = Segment(request, "/api/channel/hls/", ".m3u8");
        if (login.isEmpty() || !channelTokens_.contains(login))
            return FakeResponse::Json(R"([{"error":"Can not find channel","error_code":"content_not_found","type":"error"}])",
                                      404);
        const Token issued = channelTokens_.value(login);
        // Both values must match exactly after form decoding, so a client that fails to encode a
        // "+" or "&" in the token is refused.
        if (FormValue(request, "token") != issued.token || FormValue(request, "sig") != issued.sig)
            return Unauthorized(request);
        return FakeResponse::Text(LiveMasterPlaylist().toUtf8(), 200, kPlaylistType);
    });
    usher_->RoutePrefix("GET", QStringLiteral("/vod/"), [this](const RecordedRequest& request) {
        const QString id = Segment(request, "/vod/", ".m3u8");
        if (id.isEmpty() || !videoTokens_.contains(id))
            return FakeResponse::Json(R"([{"error":"Not Found","error_code":"vod_manifest_restricted","type":"error"}])",
                                      404);
        const Token issued = videoTokens_.value(id);
        // Videos use the parameter names nauth and nauthsig, where channels use token and sig.
        if (FormValue(request, "nauth") != issued.token || FormValue(request, "nauthsig") != issued.sig)
            return Unauthorized(request);
        return FakeResponse::Text(VideoMasterPlaylist().toUtf8(), 200, kPlaylistType);
    });
}

// Files under /hls/ map directly to the media folder, while storyboard names carry a video id that
// is stripped, because all videos share the same two sheets.
void FakeHlsService::RouteMedia()
{
    media_->RoutePrefix("GET", QStringLiteral("/hls/"), [this](const RecordedRequest& request) {
        const QString relative = request.path.mid(QStringLiteral("/hls/").size());
        const QByteArray type = relative.endsWith(QStringLiteral(".m3u8")) ? QByteArray(kPlaylistType)
                                : relative.endsWith(QStringLiteral(".ts")) ? QByteArray("video/mp2t")
                                                                            : QByteArray("application/octet-stream");
        return ServeFile(relative, type);
    });
    media_->RoutePrefix("GET", QStringLiteral("/storyboards/"), [this](const RecordedRequest& request) {
        const QString name = request.path.mid(QStringLiteral("/storyboards/").size());
        if (name.endsWith(QStringLiteral("-info.json"))) {
            // Removing the ending leaves the id, so "77-info.json" gives "77" and image names such
            // as "77-high-0.jpg". This document is served even when no media was made; only the
            // images need the files.
            const std::string id = name.chopped(QStringLiteral("-info.json").size()).toStdString();
            // Width and height are those of one cell, not of the sheet: cells of 160 x 90 in two
            // rows and columns make a sheet of 320 x 180.
            const auto board = [&id](const char* quality, int width, int height) {
                return nlohmann::ordered_json{
                    {"count", 4},
                    {"width", width},
                    {"rows", 2},
                    {"images", {id + "-" + quality + "-0.jpg"}},
                    {"interval", 1},
                    {"quality", quality},
                    {"cols", 2},
                    {"height", height},
                };
            };
            const nlohmann::ordered_json document = nlohmann::ordered_json::array({board("high", 160, 90), board("low", 80, 45)});
            return FakeResponse::Json(QByteArray::fromStdString(document.dump()));
        }
        for (const char* quality : {"high", "low"}) {
            const QString suffix = QStringLiteral("-%1-0.jpg").arg(QLatin1String(quality));
            // Only the ending is compared, so "77-low-0.jpg" and "78-low-0.jpg" both return
            // storyboards/low-0.jpg.
            if (name.endsWith(suffix))
                return ServeFile(QStringLiteral("storyboards/%1-0.jpg").arg(QLatin1String(quality)), "image/jpeg");
        }
        return FakeResponse::Text("no such storyboard file", 404);
    });
}

FakeResponse FakeHlsService::ServeFile(const QString& relativePath, const QByteArray& contentType) const
{
    // This must come first, because mediaDir_ is null until PrepareMedia() has run and is
    // dereferenced below.
    if (!mediaReady_)
        return FakeResponse::Text("the media was not made", 404);
    const QString root = QDir::cleanPath(mediaDir_->path());
    // Cleaning resolves ".." before the comparison, so "../x" ends up beside the root and gets a
    // 404. The slash added to the root in that test keeps a sibling folder whose name merely
    // begins with the root's name from matching.
    const QString path = QDir::cleanPath(root + u'/' + relativePath);
    if (!path.startsWith(root + u'/'))
        return FakeResponse::Text("outside the media folder", 404);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FakeResponse::Text("no such file", 404);
    return FakeResponse::Text(file.readAll(), 200, contentType);
}

} // namespace CorvaneFakes
