#include "Emotes/FfzAPI.h"

#include "Config/AppConfig.h"
#include "HttpHelper.h"
#include "Json/Json.h"
#include "napis/RestPath.h"

#include <exception>
#include <stdexcept>

namespace CorvaneApi::Emotes::FfzAPI {
namespace {

// `path` on the service's API host, read as `Reply`; null on any failure.
template <class Reply>
QCoro::Task<std::shared_ptr<Reply>> fetchOrNull(QString path)
{
    try {
        const QUrl root = Corvane::Shared::AppConfig::Url("emotes.ffzRoot").adjusted(QUrl::StripTrailingSlash);
        const QString body = co_await HttpHelper::GetStringAsync(root.toString() + path);
        co_return Json::Parse<std::shared_ptr<Reply>>(body.toStdString());
    } catch (const std::exception&) {
        co_return std::shared_ptr<Reply>();
    }
}

} // namespace

QCoro::Task<std::shared_ptr<FfzEmoteRes>> GetGlobalEmotes()
{
    return fetchOrNull<FfzEmoteRes>(QStringLiteral("/v1/set/global"));
}

QCoro::Task<std::shared_ptr<FfzChanelEmoteRes>> GetChanelEmotes(QString ch_id)
{
    // Decimal digits are a path segment as they stand; anything else could leave it.
    try {
        napis::RestPath::RequireNumericId(ch_id, "channel id");
    } catch (const std::invalid_argument&) {
        co_return std::shared_ptr<FfzChanelEmoteRes>();
    }
    co_return co_await fetchOrNull<FfzChanelEmoteRes>(QStringLiteral("/v1/room/id/") + ch_id);
}

} // namespace CorvaneApi::Emotes::FfzAPI
