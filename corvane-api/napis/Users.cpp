/*
 * Looks one user up over REST and returns the first match. GetUser wraps lookUp, which builds the
 * query, sends the request and reads the reply, and turns other standard exceptions into
 * TwitchAPIException.
 */
#include "napis/Users.h"

#include "Exceptions/TwitchAPIException.h"
#include "napis/APIHelpers.h"
#include "napis/Authentications.h"
#include "napis/NewHttpHelper.h"
#include "napis/RestPath.h"

#include <QList>

#include <stdexcept>

namespace CorvaneApi::napis::Users {
namespace {

QString query(const QString& userId, const QString& login)
{
    // The id wins when both are given; with neither the query stays empty.
    if (!userId.isEmpty()) {
        RestPath::RequireNumericId(userId, "user id");
        return QStringLiteral("?id=") + RestPath::Encoded(userId);
    }
    if (!login.isEmpty())
        return QStringLiteral("?login=") + RestPath::Encoded(login);
    return QString();
}

QCoro::Task<Models::User> lookUp(QString clientId, QString userId, QString login)
{
    const QString url = APIHelpers::new_base_url() + users_ep + query(userId, login);
    const QString reply = co_await NewHttpHelper::GetStringAsync(
        url, Authentications::GetAccessToken().value_or(QString()), clientId);
    const Json::Value document = Json::ParseText(reply.toStdString());
    if (!document.is_object())
        throw std::runtime_error("the user lookup did not answer with an object");
    QList<Models::User> users;
    Json::Read(document.contains("data") ? document["data"] : Json::Value(), users);
    // A reply without matches is an error for the caller, not an empty user.
    if (users.isEmpty())
        throw std::runtime_error("the user lookup found no user");
    co_return users.first();
}

} // namespace

const QString users_ep = QStringLiteral("/users");

QCoro::Task<Models::User> GetUser(QString clientId, QString userId, QString login)
{
    try {
        // Awaited inside the try, so failures during the request are thrown here and reach the
        // handlers.
        co_return co_await lookUp(clientId, userId, login);
    } catch (const CorvaneApi::Exceptions::TwitchAPIException&) {
        // Passed on as it is, so the handler below does not rebuild it from its message alone.
        throw;
    } catch (const std::exception& failure) {
        throw CorvaneApi::Exceptions::TwitchAPIException(QString::fromStdString(failure.what()));
    }
}

} // namespace CorvaneApi::napis::Users
