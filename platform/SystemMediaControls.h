#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

namespace Platform {

class MediaPlayer;

enum class MediaPlaybackStatus { Closed, Changing, Stopped, Playing, Paused };

enum class SystemMediaControlsButton { Play, Pause, Stop, Next, Previous };

// What the desktop's media controls show. No address is published: the program's addresses
// of what plays carry tokens, and the controls need none.
struct SystemMediaDisplay {
    QString Title;
    QString Artist;
};

// The desktop's media controls and media keys, as an MPRIS player on the session bus
// (org.mpris.MediaPlayer2.corvane, or .corvane.instance<pid> when another program instance
// holds that name). The player is on the bus while the controls are enabled. The desktop's
// Play, Pause, PlayPause, Stop, Next and Previous arrive as ButtonPressed when that button is
// enabled; PlayPause arrives as Pause while the status is Playing and as Play otherwise.
// Seeking, rates and track lists are not offered.
class SystemMediaControls : public QObject {
    Q_OBJECT
public:
    explicit SystemMediaControls(QObject* parent = nullptr);
    explicit SystemMediaControls(QDBusConnection bus, QObject* parent = nullptr);
    ~SystemMediaControls() override;

    bool IsEnabled() const { return enabled_; }
    void SetIsEnabled(bool enabled);
    bool IsPlayEnabled() const { return playEnabled_; }
    void SetIsPlayEnabled(bool enabled);
    bool IsPauseEnabled() const { return pauseEnabled_; }
    void SetIsPauseEnabled(bool enabled);
    bool IsStopEnabled() const { return stopEnabled_; }
    void SetIsStopEnabled(bool enabled);
    bool IsNextEnabled() const { return nextEnabled_; }
    void SetIsNextEnabled(bool enabled);
    bool IsPreviousEnabled() const { return previousEnabled_; }
    void SetIsPreviousEnabled(bool enabled);

    MediaPlaybackStatus PlaybackStatus() const { return status_; }
    void SetPlaybackStatus(MediaPlaybackStatus status);

    SystemMediaDisplay Display() const { return display_; }
    void SetDisplay(SystemMediaDisplay display);

    // What a player does with its controls by default: enables them with Play and Pause,
    // shows its state and the title and artist of its item, and plays or pauses it on those
    // buttons. One player at a time.
    void Follow(MediaPlayer* player);

    // The name held on the bus; empty while not registered.
    QString BusName() const { return busName_; }

    // The MPRIS values, as the adaptors publish them.
    QString MprisPlaybackStatus() const;
    QVariantMap MprisMetadata() const;
    qint64 MprisPosition() const;
    double MprisVolume() const;
    bool CanPlay() const { return enabled_ && playEnabled_; }
    bool CanPause() const { return enabled_ && pauseEnabled_; }
    bool CanStop() const { return enabled_ && stopEnabled_; }
    bool CanGoNext() const { return enabled_ && nextEnabled_; }
    bool CanGoPrevious() const { return enabled_ && previousEnabled_; }
    bool CanControl() const { return enabled_; }

    // A button of the desktop: raised as ButtonPressed when it is enabled.
    void Press(SystemMediaControlsButton button);
    void PressPlayPause();

signals:
    void ButtonPressed(Platform::SystemMediaControlsButton button);

private:
    void Register();
    void Unregister();
    void SetButton(bool& slot, bool enabled);
    void AnnounceCapabilities();
    void AnnouncePlayer(const QVariantMap& changed);

    QDBusConnection bus_;
    QString busName_;
    bool enabled_ = false;
    bool playEnabled_ = false;
    bool pauseEnabled_ = false;
    bool stopEnabled_ = false;
    bool nextEnabled_ = false;
    bool previousEnabled_ = false;
    MediaPlaybackStatus status_ = MediaPlaybackStatus::Closed;
    SystemMediaDisplay display_;
    quint64 track_ = 0;
    QPointer<MediaPlayer> followed_;
};

} // namespace Platform
