#pragma once

#include "FakeHttpServer.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <nlohmann/json.hpp>

#include <memory>

namespace CorvaneFakes {

// The playback side of the service on 127.0.0.1, in three servers like the real hosts:
//   Api()   - access tokens: GET /api/channels/{login}/access_token and /api/vods/{id}/access_token
//             (a Client-ID header is required, as on the service);
//   Usher() - master playlists: GET /api/channel/hls/{login}.m3u8 and /vod/{id}.m3u8, answered
//             only for the token and signature that Api() issued (403 otherwise);
//   Media() - the variant playlists and segments under /hls/, and the storyboard document
//             /storyboards/{id}-info.json with its sheet images.
// The media is a four-second stream with two picture sizes and an audio-only variant that
// ffmpeg makes on PrepareMedia(); without it the playlists are still served.
class FakeHlsService {
public:
    // One variant of the master playlists, in the order they are written.
    struct Rung {
        QString group;   // GROUP-ID and VIDEO, and the folder of its files under /hls/
        QString name;    // NAME of the live playlist
        double bandwidth;
        int width;       // 0 for audio only (no RESOLUTION)
        int height;
        QString codecs;
        double frameRate; // 0 for audio only (no FRAME-RATE)
    };

    struct Token {
        QString token;
        QString sig;
    };

    FakeHlsService();
    ~FakeHlsService();
    FakeHlsService(const FakeHlsService&) = delete;
    FakeHlsService& operator=(const FakeHlsService&) = delete;

    FakeHttpServer& Api() { return *api_; }
    FakeHttpServer& Usher() { return *usher_; }
    FakeHttpServer& Media() { return *media_; }

    // Points the program's service addresses at these servers (for AppConfig::Override).
    nlohmann::ordered_json ConfigPatch() const;

    // The ffmpeg found on PATH, or an empty text.
    static QString FfmpegPath();
    // Makes the stream and the storyboard sheets with ffmpeg (about a second). Returns an empty
    // text on success, else what went wrong (no ffmpeg on PATH, ffmpeg failed or took too long).
    QString PrepareMedia();
    bool HasMedia() const { return mediaReady_; }
    // The folder the media was written to (empty before PrepareMedia).
    QString MediaDir() const;

    // The token issued for a channel login or a video id (without a leading "v"); one in the
    // service's style is made on first use. Tests may set odd ones.
    Token ChannelToken(const QString& login);
    Token VideoToken(const QString& videoId);
    void SetChannelToken(const QString& login, Token token);
    void SetVideoToken(const QString& videoId, Token token);

    static const QList<Rung>& Rungs();
    // The attributes of the session line of the live playlist, in the order written.
    static const QList<QPair<QString, QString>>& SessionAttributes();

    QString LiveMasterPlaylist() const;
    QString VideoMasterPlaylist() const;
    QUrl VariantUrl(const Rung& rung) const;
    QUrl StoryboardUrl(const QString& videoId) const;

private:
    void RouteTokens();
    void RouteMasters();
    void RouteMedia();
    FakeResponse ServeFile(const QString& relativePath, const QByteArray& contentType) const;

    std::unique_ptr<FakeHttpServer> api_;
    std::unique_ptr<FakeHttpServer> usher_;
    std::unique_ptr<FakeHttpServer> media_;
    std::unique_ptr<QTemporaryDir> mediaDir_;
    bool mediaReady_ = false;
    QHash<QString, Token> channelTokens_;
    QHash<QString, Token> videoTokens_;
};

} // namespace CorvaneFakes
