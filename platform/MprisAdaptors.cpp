/*
 * Puts the player on D-Bus by forwarding: playback properties and button calls go to
 * SystemMediaControls, and the adaptors keep no playback state themselves. Both adaptors are
 * children of that object, which is how Qt finds them when it is registered on the bus, and why
 * controls_ can be a plain pointer.
 */
#include "MprisAdaptors.h"

#include "SystemMediaControls.h"

namespace Platform {

MprisRootAdaptor::MprisRootAdaptor(SystemMediaControls* controls) : QDBusAbstractAdaptor(controls)
{
    setAutoRelaySignals(false);
}

MprisPlayerAdaptor::MprisPlayerAdaptor(SystemMediaControls* controls)
    : QDBusAbstractAdaptor(controls), controls_(controls)
{
    setAutoRelaySignals(false);
}

QString MprisPlayerAdaptor::PlaybackStatus() const
{
    return controls_->MprisPlaybackStatus();
}

QVariantMap MprisPlayerAdaptor::Metadata() const
{
    return controls_->MprisMetadata();
}

double MprisPlayerAdaptor::Volume() const
{
    return controls_->MprisVolume();
}

qlonglong MprisPlayerAdaptor::Position() const
{
    // MPRIS counts positions in microseconds; the value is passed on without conversion.
    return controls_->MprisPosition();
}

bool MprisPlayerAdaptor::CanGoNext() const
{
    return controls_->CanGoNext();
}

bool MprisPlayerAdaptor::CanGoPrevious() const
{
    return controls_->CanGoPrevious();
}

bool MprisPlayerAdaptor::CanPlay() const
{
    return controls_->CanPlay();
}

bool MprisPlayerAdaptor::CanPause() const
{
    return controls_->CanPause();
}

bool MprisPlayerAdaptor::CanControl() const
{
    return controls_->CanControl();
}

void MprisPlayerAdaptor::Next()
{
    controls_->Press(SystemMediaControlsButton::Next);
}

void MprisPlayerAdaptor::Previous()
{
    controls_->Press(SystemMediaControlsButton::Previous);
}

void MprisPlayerAdaptor::Pause()
{
    controls_->Press(SystemMediaControlsButton::Pause);
}

void MprisPlayerAdaptor::PlayPause()
{
    // Not a fixed button: whether this means play or pause is left to the controls.
    controls_->PressPlayPause();
}

void MprisPlayerAdaptor::Stop()
{
    controls_->Press(SystemMediaControlsButton::Stop);
}

void MprisPlayerAdaptor::Play()
{
    controls_->Press(SystemMediaControlsButton::Play);
}

} // namespace Platform
