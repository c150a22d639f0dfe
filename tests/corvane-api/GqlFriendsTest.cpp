/*
 * Registers the friend calls under names that test cases can use, and reduces their replies to
 * small JSON values for comparison. Each registered coroutine reads its arguments from the case,
 * awaits the call and returns either the JSON form or, for a change, a fixed marker. Failures are
 * not caught here, so they leave through the coroutine to whoever awaits it.
 */
#include "GqlCases.h"

#include "GqlFriends.h"

using namespace CorvaneApi;
using GqlCases::Arg;
using Json::Value;

namespace {

Value FriendsJson(const QList<std::shared_ptr<GplData::FriendNode>>& friends)
{
    Value out = Value::array();
    for (const auto& node : friends)
        out.push_back({{"Id", node->Id}, {"Login", node->Login.toStdString()}, {"Availability", node->Availability.toStdString()}});
    return out;
}

Value RequestsJson(const GplData::PagedResponse<GplData::Models::UserNode>& page)
{
    // Only the logins are kept, in page order; the cursor beside them shows where the next page
    // would start.
    Value logins = Value::array();
    for (const auto& user : page.Data)
        logins.push_back(user->Login.toStdString());
    return {{"Cursor", Json::ToJson(page.Cursor)}, {"Logins", logins}};
}

Value HitsJson(const QList<std::shared_ptr<GplData::Hit>>& hits)
{
    Value out = Value::array();
    for (const auto& hit : hits)
        out.push_back({{"ObjectId", hit->ObjectId.toStdString()},
                       {"Login", hit->Login.toStdString()},
                       {"ProfileImage", hit->ProfileImage.toStdString()}});
    return out;
}

const GqlCases::Register getFriends("Friends.GetFriends", [](Value, QString clientId) -> GqlCases::Result {
    co_return FriendsJson(co_await Gql::Friends::GetFriends(clientId));
});

const GqlCases::Register getFriendRequests("Friends.GetFriendRequests", [](Value args, QString clientId) -> GqlCases::Result {
    // The cursor is optional, so one registered call serves both the first page and later ones.
    co_return RequestsJson(co_await Gql::Friends::GetFriendRequests(clientId, Arg<std::optional<QString>>(args, "cursor")));
});

const GqlCases::Register searchFriends("Friends.SearchFriends", [](Value args, QString clientId) -> GqlCases::Result {
    // The search text comes before the client id here, unlike in the calls above. Both are
    // QString, so the compiler would not notice a swap.
    co_return HitsJson(co_await Gql::Friends::SearchFriends(Arg<QString>(args, "text"), clientId));
});

// The friend changes all take the other user's id.
template <QCoro::Task<> (*Change)(QString, QString)>
GqlCases::Result RunChange(Value args, QString clientId)
{
    // A change returns nothing to compare, so "done" shows only that it finished without throwing.
    // The other user's id goes first, then the client id.
    co_await Change(Arg<QString>(args, "id"), clientId);
    co_return Value("done");
}

// The change is a template argument, so each instance is a plain function with the same signature
// as the lambdas above. A function fits only if it takes two QString values and returns
// QCoro::Task<>.
const GqlCases::Register unfriend("Friends.Unfriend", RunChange<Gql::Friends::Unfriend>);
const GqlCases::Register acceptRequest("Friends.AcceptRequest", RunChange<Gql::Friends::AcceptRequest>);
const GqlCases::Register declineRequest("Friends.DeclineRequest", RunChange<Gql::Friends::DeclineRequest>);
const GqlCases::Register sendRequest("Friends.SendRequest", RunChange<Gql::Friends::SendRequest>);
const GqlCases::Register cancelRequest("Friends.CancelRequest", RunChange<Gql::Friends::CancelRequest>);

} // namespace
