/*
 * Fetches emote lists over HTTP and parses them. Both calls share one fetch helper that lets
 * failures through; only the channel call turns them into null.
 */
#include "Emotes/BttvAPI.h"

#include "Config/AppConfig.h"
#include "HttpHelper.h"
#include "Json/Json.h"
#include "PathSegment.h"

#include <exception>

namespace CorvaneApi::Emotes::BttvAPI {
namespace {

// `path` on the service's API host, read as a reply whatever its status.
QCoro::Task<std::shared_ptr<BttvEmotesRes>> fetch(QString path)
{
    // The paths begin with a slash, so a root ending in one would give a double slash.
    const QUrl root = Corvane::Shared::AppConfig::Url("emotes.bttvRoot").adjusted(QUrl::StripTrailingSlash);
    const QString body = co_await HttpHelper::GetStringAsync(root.toString() + path);
    co_return Json::Parse<std::shared_ptr<BttvEmotesRes>>(body.toStdString());
}

} // namespace

QCoro::Task<std::shared_ptr<BttvEmotesRes>> GetGlobalEmotes()
{
    return fetch(QStringLiteral("/2/emotes"));
}

QCoro::Task<std::shared_ptr<BttvEmotesRes>> GetChanelEmotes(QString ch)
{
    try {
        // Awaited inside the try; returning the task itself would let its failure pass the catch.
        co_return co_await fetch(QStringLiteral("/2/channels/") + PathSegment(ch));
    } catch (const std::exception&) {
        co_return std::shared_ptr<BttvEmotesRes>();
    }
}

} // namespace CorvaneApi::Emotes::BttvAPI
