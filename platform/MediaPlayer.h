#pragma once

#include "MediaPlaybackItem.h"
#include "MpvCore.h"
#include "MpvPlaybackFlags.h"
#include "PlaybackSession.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <vector>

struct mpv_handle;
struct mpv_event;

namespace Platform {

// A media player on libmpv, and its playback session.
//
// libmpv runs its own threads; its events are drained on the thread that owns the player, so
// every signal here is raised on that thread. Setting a source starts it playing. The player
// never reads the user's mpv configuration, runs no scripts (so no downloader helper is ever
// started), binds no keys and draws no on-screen controls. No address is ever logged, and the
// failure texts show addresses without their query (where the service puts its tokens).
class MediaPlayer : public PlaybackSession {
    Q_OBJECT
public:
    explicit MediaPlayer(QObject* parent = nullptr);
    explicit MediaPlayer(MediaPlayerOutputs outputs, QObject* parent = nullptr);
    ~MediaPlayer() override;

    // The outputs a player made without explicit ones uses (tests of code that creates its
    // own players set the null outputs here).
    static void SetDefaultOutputs(MediaPlayerOutputs outputs);
    static MediaPlayerOutputs DefaultOutputs();

    // False when libmpv could not be started; every source then fails with MediaFailed.
    bool IsAvailable() const { return handle_ != nullptr; }

    const std::shared_ptr<MediaPlaybackItem>& Source() const { return source_; }
    // Opens and plays the item, replacing what played before; null stops and empties the
    // player. MediaOpened or MediaFailed follows for an item.
    void SetSource(std::shared_ptr<MediaPlaybackItem> item);

    // Resumes; at the end of the media, starts it again from the beginning.
    void Play();
    void Pause();
    // Stops playback and releases the source (the same as SetSource(nullptr)).
    void Stop();

    // 0 to 1.
    double Volume() const { return volume_; }
    void SetVolume(double volume);
    bool IsMuted() const { return muted_; }
    void SetIsMuted(bool muted);

    Seconds Position() const override { return Seconds(position_.load()); }
    void Close() override;
    MediaPlaybackState PlaybackState() const override { return state_; }
    Seconds NaturalDuration() const override { return Seconds(duration_); }
    void SetPosition(Seconds position) override;
    double PlaybackRate() const override { return rate_; }
    void SetPlaybackRate(double rate) override;
    QList<MediaTimeRange> SeekableRanges() const override { return seekableRanges_; }

signals:
    void SourceChanged();
    void MediaOpened();
    // The media played to its end; the player holds it paused there.
    void MediaEnded();
    // The source could not be opened or stopped with an error. The message names the address
    // without its query.
    void MediaFailed(const QString& message);
    void VolumeChanged();
    void IsMutedChanged();
    // Raised at the start of the destructor, while libmpv is still up: a render context made
    // on the player must be freed now.
    void Terminating();
    // A source that follows one libmpv has opened goes to a fresh libmpv core, so it need not
    // wait for the old one to shut its network reading down. CoreRetiring comes first, while
    // the old core is still up (a render context made on it must be freed now); CoreReady
    // once the fresh one is (make the render context anew).
    void CoreRetiring();
    void CoreReady();

private:
    friend class MpvVideoSurface;

    struct LoadPlan {
        QUrl uri;
        std::optional<int> liveStartIndex;
        bool hls = false; // known to be an HLS playlist, so libmpv need not probe it
    };

    // Takes `core` (null when libmpv did not start) as the player's libmpv core.
    void Attach(mpv_handle* core);
    void RetireCore();
    void PrepareSpareCore();
    QCoro::Task<> Open(quint64 generation, std::shared_ptr<MediaPlaybackItem> item);
    void Load(quint64 generation, const LoadPlan& plan);
    void FailLater(quint64 generation, const QString& message);

    void Drain();
    void HandleEvent(const mpv_event& event);
    void HandleReply(const mpv_event& event);
    void HandleEndFile(const mpv_event& event);
    void HandleProperty(const mpv_event& event);
    void UpdateState();
    void UpdateSeekableRanges(const QList<MediaTimeRange>& ranges);
    void ReadPosition();
    void ReadDuration();
    void Command(std::initializer_list<const char*> arguments, quint64 replyKind = 0);
    void SetFlag(const char* name, bool value);
    void SetDouble(const char* name, double value);
    // libmpv has a new render context: video left off for want of one comes back.
    void VideoOutputReady();

    MediaPlayerOutputs outputs_;
    mpv_handle* handle_ = nullptr;
    std::atomic<bool> drainPosted_{false};
    bool coreUsed_ = false; // a file was handed to this core
    // The core the next source after this one goes to, made on a thread of its own while the
    // current one plays; and old cores shutting down on theirs. The destructor waits for both.
    std::future<mpv_handle*> spare_;
    std::vector<std::future<void>> retiring_;

    std::shared_ptr<MediaPlaybackItem> source_;
    QUrl openedUri_; // what was handed to libmpv, for failure texts
    quint64 generation_ = 0;
    qint64 wantedEntry_ = 0;  // libmpv's playlist entry of the current source; 0 until known
    qint64 startedEntry_ = 0; // the entry libmpv started last
    bool loaded_ = false;
    bool endedRaised_ = false;
    bool eofReached_ = false;
    bool seekPending_ = false;

    MpvPlaybackFlags flags_;
    MediaPlaybackState state_ = MediaPlaybackState::None;
    std::atomic<double> position_{0.0};
    double duration_ = 0;
    double rate_ = 1.0;
    double volume_ = 1.0;
    bool muted_ = false;
    QList<MediaTimeRange> seekableRanges_;
};

} // namespace Platform
