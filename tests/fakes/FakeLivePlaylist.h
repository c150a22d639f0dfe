#pragma once

#include "FakeHlsService.h"

#include <QElapsedTimer>
#include <QString>
#include <QUrl>

namespace CorvaneFakes {

// A live broadcast made of the recorded stream of a FakeHlsService, served on its Media()
// server under /live/: a variant playlist per rung (/live/<group>.m3u8) and a master playlist
// naming them (/live/master.m3u8). The broadcast starts with the first request for a variant
// after construction or Restart(). Each variant then shows a window of three segments that
// slides one segment per second (its target duration) without an end list, until the last
// recorded segment has been in the window for a second; from then on the list carries
// EXT-X-ENDLIST: the broadcast is over. The segments are the recorded ones, so the media must
// have been made (FakeHlsService::PrepareMedia).
class FakeLivePlaylist {
public:
    static constexpr int WindowSize = 3;
    static constexpr int TargetDurationSeconds = 1;

    explicit FakeLivePlaylist(FakeHlsService& service);

    QUrl VariantUrl(const FakeHlsService::Rung& rung) const;
    QUrl MasterUrl() const;

    // The service's live master playlist of a channel, naming this broadcast's variants.
    QString ChannelMasterPlaylist() const;
    // The usher answers every channel's master playlist (/api/channel/hls/...) with
    // ChannelMasterPlaylist(), whatever the token.
    void ServeChannelMasters();

    // The broadcast starts again at the next variant request.
    void Restart();
    // While on, every variant playlist answers 503, as a playlist service in trouble would;
    // the broadcast's clock runs on meanwhile.
    void SetOutage(bool on) { outage_ = on; }

    // The variant playlist of `group` as it reads `elapsedMs` after the broadcast started.
    QString VariantPlaylist(const QString& group, qint64 elapsedMs) const;

private:
    int SegmentCount(const QString& group) const;

    FakeHlsService& service_;
    QElapsedTimer clock_;
    bool outage_ = false;
};

} // namespace CorvaneFakes
