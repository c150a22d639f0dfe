/*
 * Registers the notification calls for the test cases and turns their replies into JSON that keeps
 * absent parts visible. The calls that return the notification list share one converter, which in
 * turn uses the summary converter; the calls that only change something answer with "done".
 */
#include "GqlCases.h"

#include "GqlNotifications.h"

using namespace CorvaneApi;
using GqlCases::Arg;
using Json::Value;

namespace {

Value SummaryJson(const std::shared_ptr<GplData::Models::Summary>& summary)
{
    // A missing summary becomes JSON null, which a case can tell apart from a summary with an
    // unseen count of 0.
    if (!summary)
        return Value();
    return {{"UnseenCount", summary->UnseenCount}, {"LastSeenAt", Json::ToJson(summary->LastSeenAt)}};
}

Value NotificationsJson(const std::shared_ptr<GplData::Models::Notifications>& notifications)
{
    if (!notifications)
        return Value();
    Value nodes = Value::array();
    // An edge without a node still gets an entry, with an empty id and IsRead false, so the number
    // of edges and their cursors can be checked.
    for (const auto& edge : notifications->Edges)
        nodes.push_back({{"Cursor", edge.Cursor.toStdString()},
                         {"Id", edge.Node ? edge.Node->Id.toStdString() : std::string()},
                         {"IsRead", edge.Node && edge.Node->IsRead}});
    // HasNextPage has three outcomes: true, false, or null when the reply has no page info.
    return {{"Summary", SummaryJson(notifications->Summary)},
            {"HasNextPage", notifications->PageInfo ? Value(notifications->PageInfo->HasNextPage) : Value()},
            {"Edges", nodes}};
}

const GqlCases::Register setView("Notifications.SetNotificationView", [](Value, QString clientId) -> GqlCases::Result {
    co_return NotificationsJson(co_await Gql::Notifications::SetNotificationView(clientId));
});

const GqlCases::Register getSum("Notifications.GetNotificationSum", [](Value, QString clientId) -> GqlCases::Result {
    co_return SummaryJson(co_await Gql::Notifications::GetNotificationSum(clientId));
});

const GqlCases::Register getList("Notifications.GetNotificationsList", [](Value args, QString clientId) -> GqlCases::Result {
    co_return NotificationsJson(co_await Gql::Notifications::GetNotificationsList(
        clientId, Arg<qint32>(args, "limit"), Arg<std::optional<QString>>(args, "cursor"), Arg<QString>(args, "language")));
});

const GqlCases::Register deleteOne("Notifications.DeleteNotification", [](Value args, QString clientId) -> GqlCases::Result {
    co_await Gql::Notifications::DeleteNotification(clientId, Arg<QString>(args, "notiId"));
    co_return Value("done");
});

const GqlCases::Register markRead("Notifications.MarkNotiAsRead", [](Value args, QString clientId) -> GqlCases::Result {
    // The ids are passed on as one list, so a single call covers all of them.
    co_await Gql::Notifications::MarkNotiAsRead(clientId, Arg<QList<QString>>(args, "ids"));
    co_return Value("done");
});

} // namespace
