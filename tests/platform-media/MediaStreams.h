#pragma once

#include "HlsStreamSuite.h"
#include "MediaPlayer.h"
#include "WaitUntil.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

// The media tests' suite: the stand-in stream, and what the player asked its media server.
class MediaStreams : public HlsStreamSuite {
protected:
    // The recorded playlist of the biggest picture: four one-second segments.
    static QUrl RecordedUrl() { return Service().VariantUrl(Rung(0)); }

    // The paths the media server was asked for, in order.
    static QStringList RequestedPaths()
    {
        QStringList paths;
        for (const auto& request : Service().Media().Requests())
            paths << request.path;
        return paths;
    }

    static Platform::MediaPlayerOutputs NullOutputs() { return {QStringLiteral("null"), QStringLiteral("null"), QStringLiteral("no")}; }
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
