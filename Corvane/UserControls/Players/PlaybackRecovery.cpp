/*
 * Maps failures and recoveries onto one single-shot timer and one status text.
 */
#include "PlaybackRecovery.h"

namespace Corvane {

PlaybackRecovery::PlaybackRecovery(QObject* parent) : QObject(parent)
{
    _retry.setSingleShot(true);
    connect(&_retry, &QTimer::timeout, this, &PlaybackRecovery::RetryDue);
}

void PlaybackRecovery::LiveFailed()
{
    SetStatus(tr("The stream was interrupted. Reconnecting…"));
    // Starting a running timer restarts it, so a repeated failure leaves one retry pending.
    _retry.start(_backoff.Next());
}

void PlaybackRecovery::RecordedFailed(bool clip)
{
    // A retry left from a live stream must not fire now.
    _retry.stop();
    SetStatus(clip ? tr("This clip could not be played.") : tr("This video could not be played."));
}

void PlaybackRecovery::Recovered()
{
    _backoff.Reset();
    _retry.stop();
    SetStatus(QString());
}

void PlaybackRecovery::Stop()
{
    Recovered();
}

void PlaybackRecovery::SetStatus(const QString& text)
{
    // Listeners hear of real changes only.
    if (text == _status)
        return;
    _status = text;
    emit StatusChanged(_status);
}

} // namespace Corvane
