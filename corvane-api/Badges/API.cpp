/*
 * Fetches badge sets as JSON and parses them into shared records. Both public calls only build an
 * address and await the same helper, which adds the token and client id. Nothing is cached here,
 * so each call sends a new request.
 */
#include "Badges/API.h"

#include "Config/AppConfig.h"
#include "HttpHelper.h"
#include "Json/Json.h"
#include "PathSegment.h"
#include "napis/Authentications.h"

namespace CorvaneApi::Badges::v1::API {
namespace {

QString baseUrl()
{
    // The slash is stripped so that a configured path "/api/" gives "/api/v1", not "/api//v1".
    const QUrl root = Corvane::Shared::AppConfig::Url("service.badgesRoot").adjusted(QUrl::StripTrailingSlash);
    return root.toString() + QStringLiteral("/v1");
}

QCoro::Task<std::shared_ptr<BadgesResponse>> fetch(QString url, QString client_id)
{
    // Signed out, the token is an empty string and the request still goes out.
    const QString token = napis::Authentications::GetAccessToken().value_or(QString());
    const QString body = co_await HttpHelper::GetStringAsync(url, token, client_id);
    co_return Json::Parse<std::shared_ptr<BadgesResponse>>(body.toStdString());
}

} // namespace

QCoro::Task<std::shared_ptr<BadgesResponse>> GetGlobalBadges(QString client_id)
{
    co_return co_await fetch(baseUrl() + QStringLiteral("/badges/global/display?language=en-VN"), client_id);
}

QCoro::Task<std::shared_ptr<BadgesResponse>> GetChannelBadges(QString channel_id, QString client_id)
{
    const QString url = baseUrl() + QStringLiteral("/badges/channels/") + PathSegment(channel_id) +
                        QStringLiteral("/display?language=en-VN");
    co_return co_await fetch(url, client_id);
}

} // namespace CorvaneApi::Badges::v1::API
