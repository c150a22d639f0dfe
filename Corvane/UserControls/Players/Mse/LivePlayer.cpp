#include "LivePlayer.h"

#include "HlsParser.h"
#include "MseSrcBufferManager.h"

#include "MediaPlayer.h"
#include "MseStreamSource.h"

#include <QPointer>

#include <exception>

namespace Corvane {

LivePlayer::LivePlayer(Platform::MediaPlayer* player, QObject* parent) : QObject(parent), _player(player)
{
    _playbackTimer.SetInterval(std::chrono::milliseconds(200));
    connect(&_playbackTimer, &Platform::DispatcherTimer::Tick, this, [this] { OnTick(); });
}

// The stream source goes before the feeder: a read libmpv still waits in ends at once.
LivePlayer::~LivePlayer()
{
    _playbackTimer.Stop();
    _mse.reset();
}

QCoro::Task<> LivePlayer::LoadMedia(QString url, QString codecs)
{
    QPointer<LivePlayer> self(this);
    _codecs = codecs;
    try {
        HlsInfo info = co_await HlsParser::ParseHls(url);
        if (!self)
            co_return;
        _hlsInfo = std::move(info);
    } catch (const std::exception&) {
        co_return;
    }
    _playbackTimer.Stop();
    delete _videoSrcBuffer;
    _videoSrcBuffer = nullptr;
    _mse = std::make_unique<Platform::MseStreamSource>();
    connect(_mse.get(), &Platform::MseStreamSource::SourceOpened, this, &LivePlayer::OnSourceOpened);
}

void LivePlayer::OnSourceOpened()
{
    _mse->SetDuration(std::nullopt);
    const QString mimeType = QStringLiteral("video/mp4; codecs=\"%1\"").arg(_codecs);
    _videoSrcBuffer = new MseSrcBufferManager(_mse.get(), mimeType, _hlsInfo, this);
    _playbackTimer.Start();
    // The first segment goes in at once rather than a tick later: the player waits for it.
    OnTick();
}

QCoro::Task<> LivePlayer::OnTick()
{
    if (!_videoSrcBuffer)
        co_return;
    QPointer<MseSrcBufferManager> feeder(_videoSrcBuffer);
    const auto now = _player->Position();
    co_await feeder->AddSegment(now);
    if (feeder)
        feeder->CleanBuffer(now);
}

} // namespace Corvane
