#pragma once

#include "SampleData.h"
#include "TsLoop.h"

#include <FakeHlsService.h>

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>

namespace CorvaneFakeService {

// Playback of the sample channels and videos on top of FakeHlsService, whose access tokens and
// four-second media it uses. The master playlists of the playlist service are answered for the
// sample data only (a channel that is not live, or an unknown video, gets the service's 404)
// and point at playlists that repeat the media:
//   /live/<variant>/index.m3u8          a live window that moves on with the clock, so a
//                                       channel plays for as long as one watches;
//   /loop/<seconds>/<variant>/index.m3u8 a recorded video (or clip) of that length.
// Their segments are /live/<variant>/<n>.ts and /loop/<seconds>/<variant>/<n>.ts, the media's
// segments in turn, time-stamped to follow on from each other (TsLoop).
class PlaybackRoutes {
public:
    PlaybackRoutes(CorvaneFakes::FakeHlsService& hls, const SampleData& data);

private:
    struct Variant {
        TsLoop loop;
        QList<double> seconds; // of each segment; one repetition takes loop.PeriodSeconds()
    };

    CorvaneFakes::FakeResponse LiveMaster(const CorvaneFakes::RecordedRequest& request);
    CorvaneFakes::FakeResponse VideoMaster(const CorvaneFakes::RecordedRequest& request);
    CorvaneFakes::FakeResponse Media(const QString& prefix, const QString& path);
    CorvaneFakes::FakeResponse LivePlaylist(const Variant& variant) const;
    static CorvaneFakes::FakeResponse LoopPlaylist(const Variant& variant, int seconds);
    // One variant of the media, read from its playlist and segments; null before the media is
    // made and for a name that is not a variant.
    const Variant* Read(const QString& name);

    CorvaneFakes::FakeHlsService& hls_;
    const SampleData& data_;
    QElapsedTimer clock_;
    QHash<QString, Variant> variants_;
};

} // namespace CorvaneFakeService
