#pragma once

#include "GplData/Models/ClipNode.h"
#include "GplData/Models/ManifestInfo.h"
#include "GplData/Models/StreamNode.h"
#include "GplData/Models/VideoNode.h"
#include "StreamSource.h"
#include "napis/Models/ChannelToken.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;
class QToolButton;

namespace Platform {
class AdaptiveMediaSource;
class DispatcherTimer;
class DisplayRequest;
class MediaPlayer;
class MediaPlayerElement;
class SystemMediaControls;
} // namespace Platform

namespace Corvane {

class CustomPlaybackControls;
class EndedOverlay;

// The application's single player control. It floats over the main page's content frame: the
// player page lays it out over its own player area, and elsewhere it shrinks into the mini
// player. It plays a channel's live stream or a recorded video in the variant the quality
// setting picks, keeps the screen on while playing, shows what plays in the desktop's media
// controls, counts the seconds of actual playback and keeps the resume positions of videos.
class PlayerUC : public QWidget {
    Q_OBJECT
public:
    using StreamNode = CorvaneApi::GplData::Models::StreamNode;
    using VideoNode = CorvaneApi::GplData::Models::VideoNode;

    explicit PlayerUC(QWidget* parent = nullptr);
    ~PlayerUC() override;

    // Loads and starts a channel's live stream (by its broadcaster's login) or a recorded video;
    // `channel` titles the mini player. What played before stops at once. A later load wins
    // over an earlier one still on its way, whichever finishes first. Service failures
    // propagate.
    QCoro::Task<> Load(std::shared_ptr<StreamNode> stream, QString channel);
    QCoro::Task<> Load(std::shared_ptr<VideoNode> video, QString channel);

    // Plays the variant the quality setting picks and fills the quality list with `urls`.
    QCoro::Task<> Play(QList<CorvaneApi::StreamSource> urls);
    // Plays one variant (a pick of the quality list); the quality setting is not written.
    QCoro::Task<> PlayVariant(CorvaneApi::StreamSource variant);
    // Plays a clip: the rendition the quality setting picks (the automatic setting counts as
    // 720), as a plain source; none when every rendition is above the setting. Fills the quality
    // list with `urls` either way and hides the picture-in-picture button. A clip is neither a
    // stream nor a video, so nothing of one played before stays: no resume position is kept.
    void Play(QList<CorvaneApi::GplData::Models::ClipQuality> urls);
    // Plays one clip rendition (a pick of the quality list).
    void PlayClip(const CorvaneApi::GplData::Models::ClipQuality& quality);

    // The mini player's title.
    void UpdateInfo(const QString& title);
    // A recorded video or a clip played to its end and waits there (a live stream never ends
    // this way); a new source, playing again or a seek back leaves the state.
    bool IsEnded() const;
    // Show or hide the mini player's overlay (title strip, maximize and close buttons).
    void Minimize();
    void Maximize();

    // The media element's full-window mode: the application's main window fills the screen.
    bool IsFullWindow() const;
    void SetIsFullWindow(bool value);

    bool IsPopUp() const;
    void SetIsPopUp(bool popUp);
    const std::optional<CorvaneApi::GplData::Models::ManifestInfo>& ManifestInfo() const { return _manifestInfo; }
    const std::optional<CorvaneApi::napis::Models::ChannelToken>& ChannelToken() const { return _ctoken; }
    const std::shared_ptr<StreamNode>& Stream() const { return _stream; }
    const std::shared_ptr<VideoNode>& Video() const { return _video; }
    CustomPlaybackControls* PlaybackControls() const { return _customTC; }
    Platform::MediaPlayer* MediaPlayer() const { return _mediaPlayer; }
    Platform::MediaPlayerElement* MediaPlayerElement() const { return _playerElement; }
    // The seconds of playback counted since the last load or sign-in change.
    int SecondsWatched() const { return _secondsWatched; }
    // Whether the player keeps the screen on now.
    bool HoldsDisplayRequest() const { return _displayHeld; }

signals:
    // Every full minute of playback: the minutes counted so far.
    void MinutesWatched(int minutes);
    // The main window entered (true) or left (false) its compact overlay.
    void PiPModeChanged(bool on);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* BuildMiniOverlay();
    quint64 StartLoad(const QString& channel);
    QCoro::Task<> PlaySource(quint64 generation, CorvaneApi::StreamSource chosen);
    // The adaptive source of `url` for the load or pick `generation`, from the playlist that
    // load already fetched when it is the one; null when none can be made.
    QCoro::Task<std::shared_ptr<Platform::AdaptiveMediaSource>> CreateAdaptiveSource(quint64 generation, QUrl url);
    void ApplyDisplayRequest();
    void LogWatchTimer_Tick();
    void PlaybackSession_PositionChanged();
    QCoro::Task<> MediaPlayer_MediaOpened();
    QCoro::Task<> MaximizeBtn_Click();
    void CloseBtn_Click();

    int _secondsWatched = 0;
    std::shared_ptr<StreamNode> _stream;
    std::optional<CorvaneApi::napis::Models::ChannelToken> _ctoken;
    std::shared_ptr<VideoNode> _video;
    std::optional<CorvaneApi::GplData::Models::ManifestInfo> _manifestInfo;
    // The master playlist a live load fetched: the automatic entry's adaptive source of that
    // same load reads it instead of asking the service for it a second time.
    struct FetchedPlaylist {
        quint64 generation = 0;
        QString url;
        QString text;
    };
    std::optional<FetchedPlaylist> _fetchedMaster;
    // Bumped by every load and quality pick: an older one that comes back later stops.
    quint64 _generation = 0;
    bool _displayHeld = false;
    qint64 _lastResumeSecond = -1;

    Platform::MediaPlayer* _mediaPlayer = nullptr;
    Platform::MediaPlayerElement* _playerElement = nullptr;
    CustomPlaybackControls* _customTC = nullptr;
    Platform::DispatcherTimer* _logWatchTimer = nullptr;
    Platform::DisplayRequest* _displayRequest = nullptr;
    Platform::SystemMediaControls* _systemControls = nullptr;
    QWidget* _minimizeGrid = nullptr;
    EndedOverlay* _endedOverlay = nullptr;
    QLabel* _titleTB = nullptr;
};

} // namespace Corvane
