#pragma once

#include "HlsInfo.h"

#include "DispatcherTimer.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace Platform {
class MediaPlayer;
class MseStreamSource;
} // namespace Platform

namespace Corvane {

class MseSrcBufferManager;

// Plays a live media playlist by feeding its segments into a stream source of our own,
// instead of letting the player fetch the playlist itself. After LoadMedia, set a media
// source made from MSE()->Uri() on the player; feeding starts once the player opens it and
// goes on every 200 ms until the stream ends or the driver is destroyed.
class LivePlayer : public QObject {
    Q_OBJECT
public:
    explicit LivePlayer(Platform::MediaPlayer* player, QObject* parent = nullptr);
    ~LivePlayer() override;

    // Reads the playlist and makes the stream source; a playlist that cannot be read leaves
    // MSE() null.
    QCoro::Task<> LoadMedia(QString url, QString codecs);

    Platform::MseStreamSource* MSE() const { return _mse.get(); }
    MseSrcBufferManager* Feeder() const { return _videoSrcBuffer; }

private:
    void OnSourceOpened();
    QCoro::Task<> OnTick();

    Platform::MediaPlayer* _player;
    QString _codecs;
    HlsInfo _hlsInfo;
    std::unique_ptr<Platform::MseStreamSource> _mse;
    MseSrcBufferManager* _videoSrcBuffer = nullptr;
    Platform::DispatcherTimer _playbackTimer;
};

} // namespace Corvane
