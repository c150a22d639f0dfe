/*
 * Mirrors a media player's state onto the session bus and turns the desktop's button presses back
 * into a signal. Setters store a value first and announce it afterwards, so a client that reads
 * back after the change signal gets the new one. Announcements go out only while busName_ is set,
 * which Register and Unregister alone change. Follow wires one player in both directions: its
 * state and source signals feed the setters, and ButtonPressed drives its Play and Pause.
 */
#include "SystemMediaControls.h"

#include "MediaPlayer.h"
#include "MprisAdaptors.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace Platform {
namespace {

const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString BaseName = QStringLiteral("org.mpris.MediaPlayer2.corvane");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Buffering counts as Playing, so a short stall does not flip the desktop's button. Without a
// playback state the source decides: a loaded item is Stopped, no item is Closed.
MediaPlaybackStatus StatusOf(const MediaPlayer& player)
{
    switch (player.PlaybackState()) {
    case MediaPlaybackState::Opening:
        return MediaPlaybackStatus::Changing;
    case MediaPlaybackState::Buffering:
    case MediaPlaybackState::Playing:
        return MediaPlaybackStatus::Playing;
    case MediaPlaybackState::Paused:
        return MediaPlaybackStatus::Paused;
    case MediaPlaybackState::None:
        break;
    }
    return player.Source() ? MediaPlaybackStatus::Stopped : MediaPlaybackStatus::Closed;
}

SystemMediaDisplay DisplayOf(const MediaPlayer& player)
{
    if (!player.Source())
        return {};
    const MediaItemDisplayProperties properties = player.Source()->GetDisplayProperties();
    return {properties.Title, properties.Artist};
}

} // namespace

SystemMediaControls::SystemMediaControls(QObject* parent)
    : SystemMediaControls(QDBusConnection::sessionBus(), parent)
{
}

SystemMediaControls::SystemMediaControls(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus))
{
    // ExportAdaptors publishes the adaptors that are direct children of the registered object, so
    // both need this object as parent; it also deletes them.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

SystemMediaControls::~SystemMediaControls()
{
    Unregister();
}

void SystemMediaControls::SetIsEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    // Set before Register, because the Can... values depend on enabled_ and a client may read them
    // as soon as the name appears.
    enabled_ = enabled;
    if (enabled)
        Register();
    else
        Unregister();
}

void SystemMediaControls::SetIsPlayEnabled(bool enabled)
{
    SetButton(playEnabled_, enabled);
}

void SystemMediaControls::SetIsPauseEnabled(bool enabled)
{
    SetButton(pauseEnabled_, enabled);
}

void SystemMediaControls::SetIsStopEnabled(bool enabled)
{
    SetButton(stopEnabled_, enabled);
}

void SystemMediaControls::SetIsNextEnabled(bool enabled)
{
    SetButton(nextEnabled_, enabled);
}

void SystemMediaControls::SetIsPreviousEnabled(bool enabled)
{
    SetButton(previousEnabled_, enabled);
}

// `slot` is one of the button flags. A change announces all capabilities together, so the setters
// need not know which property belongs to which flag.
void SystemMediaControls::SetButton(bool& slot, bool enabled)
{
    if (slot == enabled)
        return;
    slot = enabled;
    AnnounceCapabilities();
}

void SystemMediaControls::SetPlaybackStatus(MediaPlaybackStatus status)
{
    if (status == status_)
        return;
    status_ = status;
    AnnouncePlayer({{QStringLiteral("PlaybackStatus"), MprisPlaybackStatus()}});
}

void SystemMediaControls::SetDisplay(SystemMediaDisplay display)
{
    display_ = std::move(display);
    // Each call counts as a new track, even with the same title, so clients see a new track id
    // with the new metadata.
    ++track_;
    AnnouncePlayer({{QStringLiteral("Metadata"), MprisMetadata()}});
}

void SystemMediaControls::Follow(MediaPlayer* player)
{
    // Both directions are cut before switching; otherwise the old player would still change the
    // status and react to the buttons. It also keeps a second Follow of the same player from
    // connecting twice.
    if (followed_) {
        disconnect(followed_, nullptr, this, nullptr);
        disconnect(this, &SystemMediaControls::ButtonPressed, followed_, nullptr);
    }
    followed_ = player;
    if (!player)
        return;
    // The buttons come before SetIsEnabled, so on a first Follow the player appears on the bus
    // with Play and Pause already available.
    SetIsPlayEnabled(true);
    SetIsPauseEnabled(true);
    SetIsEnabled(true);
    connect(player, &MediaPlayer::PlaybackStateChanged, this, [this, player] { SetPlaybackStatus(StatusOf(*player)); });
    connect(player, &MediaPlayer::SourceChanged, this, [this, player] { SetDisplay(DisplayOf(*player)); });
    connect(this, &SystemMediaControls::ButtonPressed, player, [player](SystemMediaControlsButton button) {
        if (button == SystemMediaControlsButton::Play)
            player->Play();
        else if (button == SystemMediaControlsButton::Pause)
            player->Pause();
    });
    // The signals report only later changes, so the player's present state and item are taken over
    // here.
    SetPlaybackStatus(StatusOf(*player));
    SetDisplay(DisplayOf(*player));
}

QString SystemMediaControls::MprisPlaybackStatus() const
{
    switch (status_) {
    case MediaPlaybackStatus::Playing:
        return QStringLiteral("Playing");
    case MediaPlaybackStatus::Paused:
        return QStringLiteral("Paused");
    // MPRIS knows three states only, so Closed, Changing and Stopped all read as "Stopped".
    default:
        return QStringLiteral("Stopped");
    }
}

QVariantMap SystemMediaControls::MprisMetadata() const
{
    QVariantMap metadata;
    // With nothing to show, the track id is the path MPRIS reserves for "no track", and title and
    // artist are left out.
    if (display_.Title.isEmpty() && display_.Artist.isEmpty()) {
        metadata.insert(QStringLiteral("mpris:trackid"),
                        QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"))));
        return metadata;
    }
    // MPRIS wants the id as a D-Bus object path, not a string; the first SetDisplay gives
    // /org/corvane/track/1.
    metadata.insert(QStringLiteral("mpris:trackid"),
                    QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/corvane/track/%1").arg(track_))));
    metadata.insert(QStringLiteral("xesam:title"), display_.Title);
    // The artist is a list in MPRIS; an empty artist line is an empty list.
    metadata.insert(QStringLiteral("xesam:artist"),
                    display_.Artist.isEmpty() ? QStringList() : QStringList{display_.Artist});
    return metadata;
}

qint64 SystemMediaControls::MprisPosition() const
{
    // MPRIS counts in microseconds: a position of 1.5 seconds becomes 1500000. A destroyed player
    // clears followed_, and the position is then 0.
    return followed_ ? static_cast<qint64>(followed_->Position().count() * 1e6) : 0;
}

double SystemMediaControls::MprisVolume() const
{
    return followed_ ? followed_->Volume() : 1.0;
}

void SystemMediaControls::Press(SystemMediaControlsButton button)
{
    // The check is made here because a desktop can send a command whatever the published
    // capabilities say; a disabled button is dropped silently.
    const bool enabled = [&] {
        switch (button) {
        case SystemMediaControlsButton::Play:
            return CanPlay();
        case SystemMediaControlsButton::Pause:
            return CanPause();
        case SystemMediaControlsButton::Stop:
            return CanStop();
        case SystemMediaControlsButton::Next:
            return CanGoNext();
        case SystemMediaControlsButton::Previous:
            return CanGoPrevious();
        }
        return false;
    }();
    if (enabled)
        emit ButtonPressed(button);
}

void SystemMediaControls::PressPlayPause()
{
    // Press still checks the button chosen here: while playing with Pause disabled, the key does
    // nothing.
    Press(status_ == MediaPlaybackStatus::Playing ? SystemMediaControlsButton::Pause : SystemMediaControlsButton::Play);
}

void SystemMediaControls::Register()
{
    if (!busName_.isEmpty() || !bus_.isConnected())
        return;
    // The object is exported before a name is claimed, so a client that sees the name appear finds
    // the player behind it.
    if (!bus_.registerObject(ObjectPath, this, QDBusConnection::ExportAdaptors))
        return;
    // The shared name is tried first. If it is taken, process 4242 claims
    // org.mpris.MediaPlayer2.corvane.instance4242.
    const QString instance = BaseName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
    for (const QString& name : {BaseName, instance}) {
        if (bus_.registerService(name)) {
            busName_ = name;
            return;
        }
    }
    // Neither name was free: the export is undone, and busName_ stays empty.
    bus_.unregisterObject(ObjectPath);
}

void SystemMediaControls::Unregister()
{
    if (busName_.isEmpty())
        return;
    bus_.unregisterService(busName_);
    bus_.unregisterObject(ObjectPath);
    busName_.clear();
}

void SystemMediaControls::AnnounceCapabilities()
{
    AnnouncePlayer({
        {QStringLiteral("CanPlay"), CanPlay()},
        {QStringLiteral("CanPause"), CanPause()},
        {QStringLiteral("CanGoNext"), CanGoNext()},
        {QStringLiteral("CanGoPrevious"), CanGoPrevious()},
        {QStringLiteral("CanControl"), CanControl()},
    });
}

void SystemMediaControls::AnnouncePlayer(const QVariantMap& changed)
{
    if (busName_.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The empty last list names properties that changed without their new value; here each change
    // carries its value.
    signal << PlayerInterface << changed << QStringList();
    bus_.send(signal);
}

} // namespace Platform
