#include "napis/Bits.h"

#include "HttpHelper.h"
#include "napis/APIHelpers.h"
#include "napis/Authentications.h"
#include "napis/RestPath.h"

namespace CorvaneApi::napis::Bits {
namespace {

template <class T>
QCoro::Task<T> get(QString format, QString id, QString client_id)
{
    const QString url = format.replace(QStringLiteral("{0}"), RestPath::Encoded(id));
    const QString reply = co_await HttpHelper::GetStringAsync(
        url, Authentications::GetAccessToken().value_or(QString()), client_id);
    co_return Json::Parse<T>(reply.toStdString());
}

} // namespace

QString balance_url()
{
    return APIHelpers::base_url() + QStringLiteral("/users/{0}/bits/balance");
}

QString actions_url()
{
    return APIHelpers::base_url() + QStringLiteral("/bits/actions?channel_id={0}");
}

QCoro::Task<Models::BitsBalance> GetBalace(QString user_id, QString client_id)
{
    RestPath::RequireNumericId(user_id, "user id");
    co_return co_await get<Models::BitsBalance>(balance_url(), user_id, client_id);
}

QCoro::Task<Models::BitActions> GetActions(QString channel_id, QString client_id)
{
    RestPath::RequireNumericId(channel_id, "channel id");
    co_return co_await get<Models::BitActions>(actions_url(), channel_id, client_id);
}

} // namespace CorvaneApi::napis::Bits
