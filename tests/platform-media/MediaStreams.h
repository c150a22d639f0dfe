#pragma once

#include "FakeHlsService.h"
#include "FakeLivePlaylist.h"
#include "MediaPlayer.h"
#include "WaitUntil.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

// The stand-in playlist service with its ffmpeg-made stream, made once for all tests of a
// suite (the tests skip when ffmpeg is missing), and a live broadcast over it.
class MediaStreams : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        service_ = new CorvaneFakes::FakeHlsService;
        failure_ = new QString(service_->PrepareMedia());
        live_ = new CorvaneFakes::FakeLivePlaylist(*service_);
    }

    static void TearDownTestSuite()
    {
        delete live_;
        delete service_;
        delete failure_;
        live_ = nullptr;
        service_ = nullptr;
        failure_ = nullptr;
    }

protected:
    void SetUp() override
    {
        if (!failure_->isEmpty())
            GTEST_SKIP() << failure_->toStdString();
        live_->Restart();
        service_->Media().ClearRequests();
    }

    static CorvaneFakes::FakeHlsService& Service() { return *service_; }
    static CorvaneFakes::FakeLivePlaylist& Live() { return *live_; }

    static const CorvaneFakes::FakeHlsService::Rung& Rung(int index) { return CorvaneFakes::FakeHlsService::Rungs().at(index); }

    // The recorded playlist of the biggest picture: four one-second segments.
    static QUrl RecordedUrl() { return service_->VariantUrl(Rung(0)); }

    // The paths the media server was asked for, in order.
    static QStringList RequestedPaths()
    {
        QStringList paths;
        for (const auto& request : service_->Media().Requests())
            paths << request.path;
        return paths;
    }

    static Platform::MediaPlayerOutputs NullOutputs() { return {QStringLiteral("null"), QStringLiteral("null"), QStringLiteral("no")}; }

private:
    static inline CorvaneFakes::FakeHlsService* service_ = nullptr;
    static inline QString* failure_ = nullptr;
    static inline CorvaneFakes::FakeLivePlaylist* live_ = nullptr;
};

// What a player raised, in order.
struct PlayerLog {
    explicit PlayerLog(Platform::MediaPlayer& player)
    {
        using Platform::MediaPlayer;
        QObject::connect(&player, &MediaPlayer::MediaOpened, [this] { ++opened; });
        QObject::connect(&player, &MediaPlayer::MediaEnded, [this] { ++ended; });
        QObject::connect(&player, &MediaPlayer::MediaFailed, [this](const QString& message) { failures << message; });
        QObject::connect(&player, &MediaPlayer::SeekCompleted, [this, &player] {
            seeksLandedAt << player.Position().count();
        });
        QObject::connect(&player, &MediaPlayer::PlaybackStateChanged, [this, &player] { states << player.PlaybackState(); });
    }

    int opened = 0;
    int ended = 0;
    QStringList failures;
    QList<double> seeksLandedAt;
    QList<Platform::MediaPlaybackState> states;
};

inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000)
{
    return CorvaneFakes::WaitUntil(done, timeoutMs);
}
