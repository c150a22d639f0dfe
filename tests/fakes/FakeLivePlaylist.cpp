/*
 * Turns recorded segments into a timed live stream by computing the window from the elapsed time
 * at each request; no timer moves it. A variant request first has its recorded segments counted,
 * then starts the clock if it is not running, and then gets the playlist for that moment. All
 * variants share the one clock, so a player that changes rung stays at the same position. The
 * route handlers capture `this`, so the object has to outlive the requests its servers answer.
 */
#include "FakeLivePlaylist.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>

namespace CorvaneFakes {
namespace {

constexpr const char* kPlaylistType = "application/vnd.apple.mpegurl";

} // namespace

FakeLivePlaylist::FakeLivePlaylist(FakeHlsService& service) : service_(service)
{
    service_.Media().RoutePrefix("GET", QStringLiteral("/live/"), [this](const RecordedRequest& request) {
        const QString name = request.path.mid(QStringLiteral("/live/").size());
        if (name == QLatin1String("master.m3u8")) {
            QStringList lines{QStringLiteral("#EXTM3U")};
            for (const FakeHlsService::Rung& rung : FakeHlsService::Rungs()) {
                QString info = QStringLiteral("#EXT-X-STREAM-INF:BANDWIDTH=%1").arg(static_cast<qint64>(rung.bandwidth));
                if (rung.width > 0)
                    info += QStringLiteral(",RESOLUTION=%1x%2").arg(rung.width).arg(rung.height);
                lines << info << VariantUrl(rung).toString();
            }
            return FakeResponse::Text((lines.join(u'\n') + u'\n').toUtf8(), 200, kPlaylistType);
        }
        if (!name.endsWith(QLatin1String(".m3u8")))
            return FakeResponse::Text("no such live file", 404);
        // Dropping the five characters of ".m3u8" leaves the group. The count is checked before
        // the clock starts, so a request for an unknown rung does not begin the broadcast.
        const QString group = name.chopped(5);
        if (SegmentCount(group) < WindowSize)
            return FakeResponse::Text("no such live variant", 404);
        // Starting comes before the outage check, so a broadcast first requested during an outage
        // still uses up its time.
        if (!clock_.isValid())
            clock_.start();
        if (outage_)
            return FakeResponse::Text("playlist service unavailable", 503);
        return FakeResponse::Text(VariantPlaylist(group, clock_.elapsed()).toUtf8(), 200, kPlaylistType);
    });
}

QUrl FakeLivePlaylist::VariantUrl(const FakeHlsService::Rung& rung) const
{
    QUrl url = service_.Media().BaseUrl();
    url.setPath(QStringLiteral("/live/%1.m3u8").arg(rung.group));
    return url;
}

QUrl FakeLivePlaylist::MasterUrl() const
{
    QUrl url = service_.Media().BaseUrl();
    url.setPath(QStringLiteral("/live/master.m3u8"));
    return url;
}

QString FakeLivePlaylist::ChannelMasterPlaylist() const
{
    QString master = service_.LiveMasterPlaylist();
    // Only the variant addresses are swapped; the other text of the service's master playlist
    // stays as it is.
    for (const FakeHlsService::Rung& rung : FakeHlsService::Rungs())
        master.replace(service_.VariantUrl(rung).toString(), VariantUrl(rung).toString());
    return master;
}

void FakeLivePlaylist::ServeChannelMasters()
{
    service_.Usher().RoutePrefix("GET", QStringLiteral("/api/channel/hls/"), [this](const RecordedRequest&) {
        return FakeResponse::Text(ChannelMasterPlaylist().toUtf8(), 200, kPlaylistType);
    });
}

void FakeLivePlaylist::Restart()
{
    // An invalid clock is what makes the next variant request start it again from zero.
    clock_.invalidate();
    outage_ = false;
}

// Needs at least WindowSize recorded segments, or the window would start below zero. With 10
// segments lastStart is 7: at 2500 ms the window is 2 to 4 with media sequence 2, from 7000 ms it
// is 7 to 9, and at 8000 ms it stays there and the end list is added.
QString FakeLivePlaylist::VariantPlaylist(const QString& group, qint64 elapsedMs) const
{
    const int count = SegmentCount(group);
    const int slid = static_cast<int>(elapsedMs / (TargetDurationSeconds * 1000));
    const int lastStart = count - WindowSize;
    const int first = std::min(slid, lastStart);
    QStringList lines{
        QStringLiteral("#EXTM3U"),
        QStringLiteral("#EXT-X-VERSION:3"),
        QStringLiteral("#EXT-X-TARGETDURATION:%1").arg(TargetDurationSeconds),
        QStringLiteral("#EXT-X-MEDIA-SEQUENCE:%1").arg(first),
    };
    QUrl segment = service_.Media().BaseUrl();
    for (int index = first; index < first + WindowSize; ++index) {
        // The index is padded to three digits to match the recorded file names, so 7 becomes
        // seg007.ts.
        segment.setPath(QStringLiteral("/hls/%1/seg%2.ts").arg(group).arg(index, 3, 10, QLatin1Char('0')));
        lines << QStringLiteral("#EXTINF:%1.000,").arg(TargetDurationSeconds) << segment.toString();
    }
    if (slid > lastStart)
        lines << QStringLiteral("#EXT-X-ENDLIST");
    return lines.join(u'\n') + u'\n';
}

// The number of recorded segments of a rung, read from its recorded playlist.
int FakeLivePlaylist::SegmentCount(const QString& group) const
{
    // The group comes from the request path and is used as a folder name, so one with a slash or a
    // dot counts as having no segments. A result of 0 ends as a 404 in the request handler.
    if (!service_.HasMedia() || group.contains(u'/') || group.contains(u'.'))
        return 0;
    QFile playlist(QDir(service_.MediaDir()).filePath(group + QStringLiteral("/index.m3u8")));
    if (!playlist.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<int>(playlist.readAll().count("#EXTINF"));
}

} // namespace CorvaneFakes
