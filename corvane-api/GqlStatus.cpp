/*
 * Each function builds one persisted operation, hands it with the client id to the shared sending
 * helpers and waits for the reply. The heartbeat and the status lookup read data out of that
 * reply, so they go through Single; the two switches go through SingleChange and give nothing
 * back. No state is kept here between calls, so the caller holds the session id and gets the
 * interval for its next heartbeat as the result.
 */
#include "GqlStatus.h"

#include "Gql.h"
#include "GqlChange.h"

namespace CorvaneApi::Gql::Status {

using Reply = GplData::Data;

namespace {

// The service's word for a presence state; Offline, like any other value, is the empty text.
const char* Availability(SessionStatus status)
{
    switch (status) {
    case SessionStatus::Online:
        return "ONLINE";
    case SessionStatus::Idle:
        return "IDLE";
    default:
        return "";
    }
}

} // namespace

QCoro::Task<std::optional<qint32>> SetSessionStatus(QString sessionId, SessionStatus status, QString clientId,
                                                    std::optional<Data::Activity> activity)
{
    const auto operation = PersistedQuery(
        "ChannelPage_SetSessionStatus", "8521e08af74c8cb5128e4bb99fa53b591391cb19492e65fb0489aeee2f96947f",
        Object({{"input", Object({{"sessionID", sessionId},
                                  {"availability", Availability(status)},
                                  {"activity", activity}})}}));
    const GplData::GplResponse reply = co_await Single(std::move(clientId), operation);
    const Json::Value& result = Require(reply, &Reply::SetSessionStatus);
    // The lookup runs only on an object, since a null or scalar result has no members. The test
    // below turns that case and a missing member into the same error.
    const auto seconds = result.is_object() ? result.find("setAgainInSeconds") : result.end();
    if (!result.is_object() || seconds == result.end())
        throw GqlError("The reply has no data.setSessionStatus.setAgainInSeconds");
    const auto interval = Json::FromJson<qint32>(*seconds);
    // The limit itself passes: 9 gives nothing, 10 gives 10. Nothing is an ordinary answer here,
    // while a missing interval throws.
    if (interval < MinHeartbeatSeconds)
        co_return std::nullopt;
    co_return interval;
}

QCoro::Task<> SetShareActivity(bool isShare, QString clientId)
{
    auto operation = PersistedQuery("UserMenuUpdateIsSharingActivity",
                                    "fe668e3281f29a564965a66709298054e426f86d404bdc574d7fb162beebcc06",
                                    Object({{"input", Object({{"isSharingActivity", isShare}})}}));
    co_await SingleChange(std::move(clientId), std::move(operation));
}

QCoro::Task<> SetOnlineStatus(bool isOnline, QString clientId)
{
    auto operation = PersistedQuery("TopNav_User_UpdateVisibility",
                                    "02ed92e795788e618b69dc07af03535749c085a2787ec322df20482da658811b",
                                    Object({{"input", Object({{"visibility", isOnline ? "ONLINE" : "OFFLINE"}})}}));
    co_await SingleChange(std::move(clientId), std::move(operation));
}

QCoro::Task<std::shared_ptr<GplData::CurrentUser>> GetStatus(QString clientId)
{
    const auto operation =
        PersistedQuery("UserMenuCurrentUser", "3fafec9996208e9c38f39893cc8cf7ed1933c77daff806b8171a1be54625b620");
    const GplData::GplResponse reply = co_await Single(std::move(clientId), operation);
    co_return Lookup(reply, &Reply::CurrentUser);
}

} // namespace CorvaneApi::Gql::Status
