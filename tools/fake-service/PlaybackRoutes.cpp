/*
 * Answers the playlist and segment requests for live channels and recorded videos. The master
 * playlists check the sample data and the access token, then rewrite the media addresses of
 * FakeHlsService so that players come back to the /live/ and /loop/ routes. Media takes such a
 * path apart, has Read load the variant from disk or from the cache, and returns a playlist or one
 * segment. Live playlists derive their position from a clock started in the constructor, so no
 * state is kept per player.
 */
#include "PlaybackRoutes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace CorvaneFakeService {

namespace {

using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;

constexpr const char* playlistType = "application/vnd.apple.mpegurl";
constexpr int liveWindow = 4;       // segments in the live playlist
constexpr int longestLoop = 36000;  // seconds

// A query value as the playlist service reads it: "+" is a blank, then percent-decoded.
QString FormValue(const RecordedRequest& request, const QByteArray& key)
{
    // The first pair with the key wins, and the key itself is compared without decoding. A key
    // without "=" gives an empty text, just like a missing one.
    const qsizetype mark = request.target.indexOf('?');
    if (mark < 0)
        return {};
    for (const QByteArray& pair : request.target.mid(mark + 1).split('&')) {
        const qsizetype equals = pair.indexOf('=');
        if ((equals < 0 ? pair : pair.left(equals)) != key)
            continue;
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        // The blanks have to be put in before percent-decoding, or an encoded plus would become a
        // blank too: "a%2Bb+c" gives "a+b c".
        value.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    }
    return {};
}

// The name between a prefix and ".m3u8", or an empty text.
QString NameIn(const QString& path, const QString& prefix)
{
    if (!path.startsWith(prefix) || !path.endsWith(QLatin1String(".m3u8")))
        return {};
    // The 5 is the length of ".m3u8": "/vod/12.m3u8" has 12 characters, less 5 for the prefix and
    // 5 for the ending, which leaves "12". A name with a further slash is refused by the next
    // line.
    const QString name = path.mid(prefix.size(), path.size() - prefix.size() - 5);
    return name.contains(QLatin1Char('/')) ? QString() : name;
}

FakeResponse NotFound(const char* error, const char* code)
{
    // Both texts go into the JSON unescaped, so they must not hold quotes or backslashes.
    return FakeResponse::Json(QByteArray(R"([{"error":")") + error + R"(","error_code":")" + code +
                                  R"(","type":"error"}])",
                              404);
}

FakeResponse Forbidden()
{
    return FakeResponse::Json(R"([{"error":"Unauthorized","error_code":"unauthorized_entitlements","type":"error"}])",
                              403);
}

FakeResponse Playlist(const QStringList& lines)
{
    // Forbids reuse without asking again, since a live playlist at the same address changes as
    // time passes.
    return FakeResponse::Text((lines.join(u'\n') + u'\n').toUtf8(), 200, playlistType)
        .WithHeader("Cache-Control", "no-cache");
}

// The target duration must be a whole number that no segment exceeds, so the longest length is
// rounded up: 4.0 stays 4 and 4.1 gives 5. It is at least 1.
int TargetSeconds(const QList<double>& lengths)
{
    double longest = 1;
    for (const double length : lengths)
        longest = std::max(longest, length);
    return static_cast<int>(std::ceil(longest));
}

QString Extinf(double seconds)
{
    return QStringLiteral("#EXTINF:%1,").arg(seconds, 0, 'f', 3);
}

} // namespace

PlaybackRoutes::PlaybackRoutes(CorvaneFakes::FakeHlsService& hls, const SampleData& data) : hls_(hls), data_(data)
{
    // Started before the routes exist, because LivePlaylist reads the elapsed time. The handlers
    // capture this object, which must stay at its address for as long as the routes can be called.
    clock_.start();
    hls_.Usher().RoutePrefix("GET", QStringLiteral("/api/channel/hls/"),
                             [this](const RecordedRequest& request) { return LiveMaster(request); });
    hls_.Usher().RoutePrefix("GET", QStringLiteral("/vod/"),
                             [this](const RecordedRequest& request) { return VideoMaster(request); });
    hls_.Media().RoutePrefix("GET", QStringLiteral("/live/"),
                             [this](const RecordedRequest& request) { return Media(QStringLiteral("/live/"), request.path); });
    hls_.Media().RoutePrefix("GET", QStringLiteral("/loop/"),
                             [this](const RecordedRequest& request) { return Media(QStringLiteral("/loop/"), request.path); });
}

FakeResponse PlaybackRoutes::LiveMaster(const RecordedRequest& request)
{
    const QString login = NameIn(request.path, QStringLiteral("/api/channel/hls/"));
    const Json* channel = data_.Find("channels", "login", login.toStdString());
    // A channel that is unknown or not live is refused before the token is looked at, so it gives
    // 404 even with a wrong token.
    if (!channel || !channel->value("live", false))
        return NotFound("Can not find channel", "content_not_found");
    const auto token = hls_.ChannelToken(login);
    if (FormValue(request, "token") != token.token || FormValue(request, "sig") != token.sig)
        return Forbidden();
    const QString media = hls_.Media().BaseUrl().toString();
    // Replaces just the /hls/ part of the addresses; the variant and file names behind it stay,
    // and Media splits them again.
    return FakeResponse::Text(hls_.LiveMasterPlaylist().replace(media + "/hls/", media + "/live/").toUtf8(), 200,
                              playlistType);
}

FakeResponse PlaybackRoutes::VideoMaster(const RecordedRequest& request)
{
    const QString id = NameIn(request.path, QStringLiteral("/vod/"));
    const Json* video = data_.Find("videos", "id", id.toStdString());
    if (!video)
        return NotFound("Not Found", "vod_manifest_restricted");
    const auto token = hls_.VideoToken(id);
    if (FormValue(request, "nauth") != token.token || FormValue(request, "nauthsig") != token.sig)
        return Forbidden();
    const QString media = hls_.Media().BaseUrl().toString();
    // The length travels in the address, so the later requests need no lookup: a video of 300
    // seconds gets ".../loop/300/". Without lengthSeconds it is 60.
    const QString loop = QStringLiteral("%1/loop/%2/").arg(media).arg(video->value("lengthSeconds", 60));
    return FakeResponse::Text(hls_.VideoMasterPlaylist().replace(media + "/hls/", loop).toUtf8(), 200, playlistType);
}

FakeResponse PlaybackRoutes::Media(const QString& prefix, const QString& path)
{
    // /live/<variant>/<file> or /loop/<seconds>/<variant>/<file>
    QStringList parts = path.mid(prefix.size()).split(QLatin1Char('/'));
    // Stays 0 for live paths; since a loop must be at least 1 second long, the value later tells
    // the two kinds of playlist apart.
    int seconds = 0;
    if (prefix == QLatin1String("/loop/")) {
        bool ok = false;
        seconds = parts.isEmpty() ? 0 : parts.takeFirst().toInt(&ok);
        if (!ok || seconds < 1 || seconds > longestLoop)
            return FakeResponse::Text("no such video length", 404);
    }
    if (parts.size() != 2)
        return FakeResponse::Text("no such playlist", 404);
    const Variant* variant = Read(parts[0]);
    if (!variant)
        return FakeResponse::Text("the media was not made, or no such variant", 404);
    if (parts[1] == QLatin1String("index.m3u8"))
        return seconds > 0 ? LoopPlaylist(*variant, seconds) : LivePlaylist(*variant);
    // At most nine digits, so the conversion to a number below cannot overflow.
    static const QRegularExpression segment(QStringLiteral(R"(^(\d{1,9})\.ts$)"));
    const auto match = segment.match(parts[1]);
    if (!match.hasMatch())
        return FakeResponse::Text("no such segment", 404);
    // Any number is accepted, also one beyond the listed window; TsLoop gets the running number,
    // not the index within one repetition.
    return FakeResponse::Text(variant->loop.Segment(match.captured(1).toLongLong()), 200, "video/mp2t");
}

FakeResponse PlaybackRoutes::LivePlaylist(const Variant& variant) const
{
    const qint64 count = variant.seconds.size();
    // Divides the elapsed time by the average segment length. With four segments in a period of 16
    // seconds, 10 seconds after the start give 10 / 4, cut to 2, so the window lists 2.ts to 5.ts.
    // As the clock is shared, every variant counts from the same moment.
    const qint64 first = static_cast<qint64>(clock_.elapsed() / 1000.0 / (variant.loop.PeriodSeconds() / count));
    QStringList lines{QStringLiteral("#EXTM3U"), QStringLiteral("#EXT-X-VERSION:3"),
                      QStringLiteral("#EXT-X-TARGETDURATION:%1").arg(TargetSeconds(variant.seconds)),
                      QStringLiteral("#EXT-X-MEDIA-SEQUENCE:%1").arg(first)};
    // The segment names keep counting up while their lengths repeat with the media. There is no
    // end mark, which makes players load the playlist again.
    for (qint64 n = first; n < first + liveWindow; ++n)
        lines << Extinf(variant.seconds[n % count]) << QStringLiteral("%1.ts").arg(n);
    return Playlist(lines);
}

FakeResponse PlaybackRoutes::LoopPlaylist(const Variant& variant, int seconds)
{
    QStringList lines{QStringLiteral("#EXTM3U"), QStringLiteral("#EXT-X-VERSION:3"),
                      QStringLiteral("#EXT-X-TARGETDURATION:%1").arg(TargetSeconds(variant.seconds)),
                      QStringLiteral("#EXT-X-PLAYLIST-TYPE:VOD"), QStringLiteral("#EXT-X-MEDIA-SEQUENCE:0")};
    double covered = 0;
    // Adds whole segments until the length is reached: 10 seconds of four-second segments take
    // three, 12 seconds in total. The loop ends because Read lets no length of zero or less
    // through.
    for (qint64 n = 0; covered < seconds; ++n) {
        const double length = variant.seconds[n % variant.seconds.size()];
        lines << Extinf(length) << QStringLiteral("%1.ts").arg(n);
        covered += length;
    }
    lines << QStringLiteral("#EXT-X-ENDLIST");
    return Playlist(lines);
}

const PlaybackRoutes::Variant* PlaybackRoutes::Read(const QString& name)
{
    // Just successful reads are cached, so media made later is still found. The pointer leads into
    // the hash and is meant for immediate use, since a later insert may move the entries.
    if (const auto it = variants_.constFind(name); it != variants_.cend())
        return &*it;
    const auto& rungs = CorvaneFakes::FakeHlsService::Rungs();
    // The name comes from the request and becomes a folder name below, so it must be the group of
    // a known rung first.
    const bool known = std::any_of(rungs.begin(), rungs.end(), [&](const auto& rung) { return rung.group == name; });
    if (!known || !hls_.HasMedia())
        return nullptr;
    const QDir folder(QDir(hls_.MediaDir()).filePath(name));
    QFile playlist(folder.filePath(QStringLiteral("index.m3u8")));
    if (!playlist.open(QIODevice::ReadOnly))
        return nullptr;
    static const QRegularExpression segmentFile(QStringLiteral(R"(^[A-Za-z0-9_]+\.ts$)"));
    QList<QByteArray> segments;
    QList<double> lengths;
    double length = 0;
    for (const QByteArray& raw : playlist.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1String("#EXTINF:"))) {
            // Takes the number between the tag, which has 8 characters, and the comma:
            // "#EXTINF:4.000,title" gives 4.0.
            length = line.mid(8).section(u',', 0, 0).toDouble();
        } else if (segmentFile.match(line).hasMatch() && length > 0) {
            QFile file(folder.filePath(line));
            // One unreadable segment gives up the whole variant. Nothing is cached then, so the
            // next request tries again.
            if (!file.open(QIODevice::ReadOnly))
                return nullptr;
            // Both lists grow together, so that an index means the same segment in either.
            segments.append(file.readAll());
            lengths.append(length);
        }
    }
    std::optional<TsLoop> loop = TsLoop::Read(segments);
    if (!loop)
        return nullptr;
    // The last segment takes what the segments' lengths leave of one repetition, so that the
    // playlists keep time with the time stamps.
    double listed = 0;
    for (const double segmentLength : lengths)
        listed += segmentLength;
    // With a period of 16.1 seconds and four listed lengths of 4.0, the last becomes 4.1. The
    // lower bound keeps it above zero, which LoopPlaylist needs to finish.
    lengths.back() = std::max(0.001, lengths.back() + loop->PeriodSeconds() - listed);
    return &*variants_.insert(name, Variant{std::move(*loop), lengths});
}

} // namespace CorvaneFakeService
