#pragma once

#include "GplData/Models/ClipNode.h"
#include "StreamSource.h"
#include "napis/Models/SeekPreview.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QSlider;
class QToolButton;

namespace Platform {
class MediaPlayer;
class MediaPlayerElement;
} // namespace Platform

namespace Corvane {

class GestureInterpreter;
class LiveChat;
class SeekBar;
class WaitClock;

// The buttons of a game controller, as the console's input reports them.
enum class GamepadButton { A, B, X, Y, View, Menu, DPadLeft, DPadRight, RightThumbstickPress, RightThumbstickUp,
    RightThumbstickDown, RightThumbstickLeft, RightThumbstickRight };

// The player's own controls over the picture: play and pause, volume and mute, the seek bar
// with its previews, rewind and forward, the speed and quality lists, the live button, full
// window (with the chat beside the picture), picture in picture, theater mode and the chat
// toggle, and the strip with the stream's title, picture and viewer count. The panel hides 3 s
// after the mouse last moved over the player, and the window's keys drive the player the
// viewer sees on top (never while a text box has the focus).
class CustomPlaybackControls : public QWidget {
    Q_OBJECT
public:
    explicit CustomPlaybackControls(QWidget* parent = nullptr);
    ~CustomPlaybackControls() override;

    // The element whose media player the controls drive.
    void SetPlayer(Platform::MediaPlayerElement* element);
    Platform::MediaPlayerElement* Player() const { return _player; }

    bool IsLive() const { return _isLive; }
    void SetIsLive(bool live);
    // The controls of a player shown in a pop-up (the clip overlay) rather than on the page:
    // they take no keys and have no theater or chat buttons.
    bool IsPopUp() const { return _isPopUp; }
    void SetIsPopUp(bool popUp);

    // Fills the quality list, lowest first (the automatic entry leads), and selects `playing`
    // (an index into `urls`), or nothing.
    void LoadUrls(const QList<CorvaneApi::StreamSource>& urls, std::optional<qsizetype> playing);
    // The variants in the list's order, and the selected one's index in that order.
    const QList<CorvaneApi::StreamSource>& Qualities() const { return _qualities; }
    int SelectedQuality() const;
    // The same for the renditions of a clip, lowest first.
    void LoadUrls(const QList<CorvaneApi::GplData::Models::ClipQuality>& qualities, std::optional<qsizetype> playing);
    const QList<CorvaneApi::GplData::Models::ClipQuality>& ClipQualities() const { return _clipQualities; }

    // Shows or hides the picture-in-picture button.
    void SetIsPipVisible(bool visible);

    // The strip with the title, the channel's picture and the viewer count; hidden without
    // `showInfo`. A title or picture left out keeps the one shown.
    void UpdateSreamIfo(bool showInfo, std::optional<QString> title, qint64 viewers,
        std::optional<QString> profileImg = std::nullopt);

    // The storyboards of the recorded video at `url` (http or https only), for the seek
    // previews. A load started before the last ClearSeekPreviews is dropped when it comes.
    QCoro::Task<> LoadSeekPreviews(QString url);
    // Forgets the previews: called for every new load, so a video without storyboards shows
    // no pictures of another.
    void ClearSeekPreviews();
    const QList<CorvaneApi::napis::Models::SeekPreview>& SeekPreviews() const { return _seekPreviews; }

    // The chat panel that shows beside the picture in full window, or null.
    LiveChat* LiveChatUC() const;

    // The panel's state and the waits behind it; tests give the controls a clock of their own.
    bool IsPanelShown() const;
    void SetWaitClock(WaitClock* clock) { _clock = clock; }
    // A button of a game controller (only on a console). A on the focused seek bar engages
    // it: the pad's left and right then move it, and A or B again seeks where it stands.
    void HandleGamepadButton(GamepadButton button);
    bool IsSeekBarEngaged() const { return _seekEngaged; }
    // The time under the pointer while seeking: the seek bar's value, shown in the preview box.
    void UpdateSlider2Pos(double value, double maximum);

signals:
    // The viewer picked a variant of the list (also the one already selected).
    void QualityPicked(const CorvaneApi::StreamSource& variant);
    // The viewer picked a rendition of a clip's list.
    void ClipQualityPicked(const CorvaneApi::GplData::Models::ClipQuality& quality);
    void HideChatChanged(bool shown);
    // A vertical swipe on the left half of the picture: its start, cumulative translation, end.
    void VerticalDragOffsetStarted(bool started);
    void VerticalDragOffsetChanged(double offset);
    void VerticalDragOffsetcompleted(bool completed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QWidget* BuildPanel();
    QWidget* BuildInfoStrip();
    void BuildOverlays();
    void LayOut();
    Platform::MediaPlayer* MediaPlayer() const;

    // The media player's news.
    void PlaybackStateChanged();
    void PlaybackRateChanged();
    void VolumeChanged();
    void PositionChanged();
    void FullWindowChanged(bool fullWindow);
    // Puts the chat panel borrowed for full window back on the player page.
    void ReturnChat();

    // What the buttons and lists do.
    void PlayPause();
    void SeekBy(double seconds);
    void SeekTo(double seconds);
    void SpeedGV_SelectionChanged(int index);
    void QualityGV_Activated(int index);
    void PipButton_Click();
    void LivePanel_Click();
    void ToggleFullWindow();
    void ShowVolumeOverlay();
    void Flash(QWidget* overlay);

    // The seek bar and its preview box.
    void SeekBar_Hovered(double x, double width);
    void SeekBar_Released(int value);
    void SeekBar_Engaged();
    void SeekBar_Disengaged();
    void ShowPreview(double value, double maximum);
    void HidePreview();
    void SetPreviewPicture(const QUrl& sheet, QRect cell);

    // Input.
    bool HandleKey(QKeyEvent* event);
    bool TakesKeys(QObject* receiver) const;
    bool IsCoveredByPopUp() const;
    void PointerMoved();
    void ShowControls();
    void HideControls();
    void SetCursorHidden(bool hidden);
    void TapRect_Tapped();
    void TapRect_DoubleTapped(QPointF position);
    void TapRect_ManipulationStarted(QPointF start, QPointF translation);
    void TapRect_ManipulationDelta(QPointF translation);
    void TapRect_ManipulationCompleted(QPointF translation);

    // The element the controls lie on; it outlives them.
    Platform::MediaPlayerElement* _player = nullptr;
    WaitClock* _clock;
    bool _isLive = false;
    bool _isPopUp = false;
    bool _rateChangedByUser = false;
    QList<double> _speedLs;
    QList<CorvaneApi::StreamSource> _qualities;
    QList<CorvaneApi::GplData::Models::ClipQuality> _clipQualities;

    QList<CorvaneApi::napis::Models::SeekPreview> _seekPreviews;
    QString _seekUrl;
    quint64 _previewGeneration = 0;
    QUrl _previewSheet;       // the sheet the box shows, or waits for
    QRect _previewCell;
    bool _seekPressed = false;
    bool _seekEngaged = false;
    int _focusStart = 0;

    // Every wait of a kind bumps its counter; only the newest one, when it ends, acts.
    quint64 _hideGeneration = 0;
    quint64 _volumeGeneration = 0;
    quint64 _flashGeneration = 0;
    bool _isPointerIn = false;
    bool _singleTap = false;
    bool _isRightHalfDrag = false;
    bool _isVerticalDrag = false;
    bool _horizontalDrag = false;
    double _dragLength = 1000;
    double _currentDelta = 0;
    double _currentVerticalDragDelta = 0;

    QWidget* _tapRect = nullptr;
    GestureInterpreter* _gestures = nullptr;
    QWidget* _controlPanel = nullptr;
    QWidget* _infoGrid = nullptr;
    QLabel* _titleText = nullptr;
    QLabel* _profileImg = nullptr;
    QLabel* _viewersText = nullptr;
    QSlider* _progressSlider = nullptr;
    SeekBar* _seekBar = nullptr;
    QLabel* _timeText = nullptr;
    QFrame* _previewBox = nullptr;
    QLabel* _previewImage = nullptr;
    QLabel* _thumbText = nullptr;
    QToolButton* _playPauseButton = nullptr;
    QToolButton* _rewindButton = nullptr;
    QToolButton* _forwardButton = nullptr;
    QToolButton* _muteButton = nullptr;
    QSlider* _volumeSlider = nullptr;
    QToolButton* _livePanel = nullptr;
    QComboBox* _speedList = nullptr;
    QComboBox* _qualityList = nullptr;
    QToolButton* _chatButton = nullptr;
    QToolButton* _hideChatButton = nullptr;
    QToolButton* _theaterButton = nullptr;
    QToolButton* _pipButton = nullptr;
    QToolButton* _fullWindowButton = nullptr;
    QFrame* _chatBorder = nullptr;
    QLabel* _volumeOverlay = nullptr;
    QLabel* _playAniIcon = nullptr;
    QLabel* _rewindAni = nullptr;
    QLabel* _forwardAni = nullptr;
};

} // namespace Corvane
