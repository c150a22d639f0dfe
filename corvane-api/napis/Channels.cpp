#include "napis/Channels.h"

#include "Config/AppConfig.h"
#include "HttpHelper.h"
#include "HttpTransport.h"
#include "Json/Json.h"
#include "PathSegment.h"

#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

#include <initializer_list>
#include <utility>

namespace CorvaneApi::napis::Channels {
namespace {

using Corvane::Shared::AppConfig;

// A configured service root without a trailing slash, so paths append to it.
QString Root(const char* key)
{
    QString root = AppConfig::Url(key).toString(QUrl::FullyEncoded);
    while (root.endsWith(u'/'))
        root.chop(1);
    return root;
}

// Every character but the unreserved ones percent-encoded, so a login, id, token or signature
// can neither leave its path segment nor add query parameters.
QString Encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString Query(std::initializer_list<std::pair<const char*, QString>> items)
{
    QUrlQuery query;
    for (const auto& [key, value] : items)
        query.addQueryItem(QString::fromLatin1(key), Encoded(value));
    return query.toString(QUrl::FullyEncoded);
}

QString WithoutV(const QString& videoId)
{
    return videoId.startsWith(u'v') ? videoId.mid(1) : videoId;
}

// The id is a whole path segment: "." and ".." would make the address name another endpoint,
// so they are refused (std::invalid_argument) before anything is sent.
QString TokenUrl(const char* path, const QString& id, const std::optional<QString>& access_token)
{
    QString url = Root("service.restRoot") + QString::fromLatin1(path).arg(PathSegment(id));
    if (access_token)
        url += QStringLiteral("&oauth_token=") + Encoded(*access_token);
    return url;
}

// The headers of the client-id GET transport; a reply outside 200 to 299 raises
// TwitchException, so an error reply never reads as a token without texts.
QCoro::Task<QString> GetTokenReply(QString url, QString client_id)
{
    QList<HttpTransport::Header> headers{{"user-agent", HttpHelper::UserAgent}};
    HttpTransport::AddIfSet(headers, "Client-ID", client_id);
    headers.push_back({"X-Device-Id", HttpHelper::GetDeviceId()});
    return HttpTransport::Send(
        {.Method = "GET", .Url = std::move(url), .Headers = std::move(headers), .ThrowOnFailureStatus = true});
}

} // namespace

QCoro::Task<Models::ChannelToken> GetChannelToken(std::optional<QString> access_token, QString channelId,
                                                  QString client_id)
{
    QString url = TokenUrl(channel_token, channelId, access_token);
    const QString reply = co_await GetTokenReply(std::move(url), std::move(client_id));
    co_return Json::Parse<Models::ChannelToken>(reply.toStdString());
}

QCoro::Task<Models::VideoToken> GetVideoToken(std::optional<QString> access_token, QString videoId,
                                              QString client_id)
{
    QString url = TokenUrl(video_token, WithoutV(videoId), access_token);
    const QString reply = co_await GetTokenReply(std::move(url), std::move(client_id));
    co_return Json::Parse<Models::VideoToken>(reply.toStdString());
}

QCoro::Task<QString> GetChannelVideoUrl(std::optional<QString> access_token, QString channelId, QString client_id,
                                        QString sessionId)
{
    const Models::ChannelToken token = co_await GetChannelToken(std::move(access_token), channelId, client_id);
    co_return GetChannelVideoUrl(channelId, sessionId, token);
}

QCoro::Task<QString> GetSpecificVideoUrl(std::optional<QString> access_token, QString videoId, QString client_id)
{
    const Models::VideoToken token = co_await GetVideoToken(std::move(access_token), videoId, client_id);
    const int random = QRandomGenerator::global()->bounded(0, 9999999);
    co_return Root("service.usherRoot") + QStringLiteral("/vod/") + Encoded(WithoutV(videoId))
        + QStringLiteral(".m3u8?")
        + Query({{"nauth", token.token},
                 {"nauthsig", token.sig},
                 {"allow_source", QStringLiteral("true")},
                 {"allow_spectre", QStringLiteral("true")},
                 {"use_lantern", QStringLiteral("yes")},
                 {"p", QString::number(random)},
                 {"allow_audio_only", QStringLiteral("true")}});
}

QString GetChannelVideoUrl(const QString& channelId, const QString& sessionId, const Models::ChannelToken& token)
{
    const int random = QRandomGenerator::global()->bounded(1000000, 9999999);
    return Root("service.usherRoot") + QStringLiteral("/api/channel/hls/") + Encoded(channelId)
           + QStringLiteral(".m3u8?")
           + Query({{"allow_source", QStringLiteral("true")},
                    {"fast_bread", QStringLiteral("true")},
                    {"p", QString::number(random)},
                    {"play_session_id", sessionId},
                    {"player_backend", QStringLiteral("mediaplayer")},
                    {"playlist_include_framerate", QStringLiteral("true")},
                    {"reassignments_supported", QStringLiteral("true")},
                    {"sig", token.sig},
                    {"supported_codecs", QStringLiteral("avc1")},
                    {"token", token.token},
                    {"cdm", QStringLiteral("wv")},
                    {"player_version", QStringLiteral("0.9.0")},
                    {"allow_audio_only", QStringLiteral("true")}});
}

} // namespace CorvaneApi::napis::Channels
