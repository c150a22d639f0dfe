#include "napis/Chats.h"

#include "HttpHelper.h"
#include "napis/APIHelpers.h"
#include "napis/Authentications.h"
#include "napis/RestPath.h"

namespace CorvaneApi::napis::Chats {

const QString property_ep = QStringLiteral("/chat/{0}/properties");

QCoro::Task<std::optional<Models::ChatProperties>> GetChatProperties(QString channel_id, QString client_id)
{
    try {
        RestPath::RequireNumericId(channel_id, "channel id");
        QString path = property_ep;
        const QString url = APIHelpers::base_url() + path.replace(QStringLiteral("{0}"), RestPath::Encoded(channel_id));
        const QString reply = co_await HttpHelper::GetStringAsync(
            url, Authentications::GetAccessToken().value_or(QString()), client_id);
        co_return Json::Parse<Models::ChatProperties>(reply.toStdString());
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

} // namespace CorvaneApi::napis::Chats
