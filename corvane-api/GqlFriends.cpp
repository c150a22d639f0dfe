/*
 * Reads and changes the signed-in user's friendships and searches for other users. The five
 * changes differ only in operation name and hash: they hand both to FriendChange, which wraps the
 * other user's id and awaits BatchChange. The two list reads pick a reply with FirstReplyWith,
 * then let Require take the list out of it. SearchFriends goes another way, through SearchIndex
 * with form-encoded parameters instead of a persisted query.
 */
#include "GqlFriends.h"

#include "Gql.h"
#include "GqlChange.h"

namespace CorvaneApi::Gql::Friends {

using GplData::CurrentUser;
using GplData::FriendNode;
using Reply = GplData::Data;

namespace {

// A friend change: one operation in mode B1 whose input names the other user.
QCoro::Task<> FriendChange(const char* operationName, const char* sha256Hash, QString id, QString clientId)
{
    auto operation = PersistedQuery(operationName, sha256Hash, Object({{"input", Object({{"targetID", id}})}}));
    co_await BatchChange(std::move(clientId), std::move(operation));
}

} // namespace

QCoro::Task<QList<std::shared_ptr<FriendNode>>> GetFriends(QString clientId)
{
    const auto operation = PersistedQuery("Friends", "0e3855fc6516712099053db1cb665e021eb67e5fca3c9126a102682a221c7c2c");
    const auto replies = co_await Batch(std::move(clientId), operation);
    const auto& friends = Require(FirstReplyWith(replies, &Reply::CurrentUser, &CurrentUser::Friends),
                                  &Reply::CurrentUser, &CurrentUser::Friends);
    // The edges are already typed here, so no ParseAs step is needed and the result takes each
    // edge's node as it is.
    co_return MapEach<std::shared_ptr<FriendNode>>(friends.Edges,
                                                   [](const GplData::FriendsEdge& edge) { return edge.Node; });
}

// Not a coroutine itself: like the four changes below, it returns the task of FriendChange. id and
// clientId are both QString, so swapping them compiles and would send the client id as targetID.
QCoro::Task<> Unfriend(QString id, QString clientId)
{
    return FriendChange("FriendButton_UnfriendUser",
                        "8d1dcc482524b5f34555af19af83460a009cb016f3c591ddd9921ed08e13c38c", std::move(id),
                        std::move(clientId));
}

QCoro::Task<> AcceptRequest(QString id, QString clientId)
{
    return FriendChange("FriendButton_AcceptFriendRequest",
                        "9d11fd5503e5e34930f1950cfd17e188933252eb7c3552297b6839f97cbe043d", std::move(id),
                        std::move(clientId));
}

QCoro::Task<> DeclineRequest(QString id, QString clientId)
{
    return FriendChange("FriendButton_RejectFriendRequest",
                        "ed1db89e8ea1bffc8ae3e683515e9daf422ce45751f070d29ae15f1dede66c06", std::move(id),
                        std::move(clientId));
}

QCoro::Task<> SendRequest(QString id, QString clientId)
{
    return FriendChange("SearchFriendResult_CreateFriendRequest",
                        "d040c85df71756a454cdc098b72a1dcf9323572126d01e25701e7f98b8777725", std::move(id),
                        std::move(clientId));
}

QCoro::Task<> CancelRequest(QString id, QString clientId)
{
    return FriendChange("RecommendedFriend_CancelFriendRequest",
                        "fb56f5a3e9e02a2ab870e8255227de28446e6abed2290495157bea1c6d4c50ea", std::move(id),
                        std::move(clientId));
}

QCoro::Task<GplData::PagedResponse<GplData::Models::UserNode>> GetFriendRequests(QString clientId,
                                                                                std::optional<QString> cursor)
{
    const auto operation =
        PersistedQuery("FriendRequests", "c372dbee4d8aff099dca616925258cff30b9cb2188c0ae5038689a2d5654a5c0",
                       Object({{"limit", 20}, {"cursor", cursor}}));
    const auto replies = co_await Batch(std::move(clientId), operation);
    // The reply is chosen by CurrentUser alone; whether it holds IncomingFriendRequests is left to
    // Require.
    co_return ToPage<GplData::Models::UserNode>(Require(FirstReplyWith(replies, &Reply::CurrentUser),
                                                        &Reply::CurrentUser, &CurrentUser::IncomingFriendRequests));
}

QCoro::Task<QList<std::shared_ptr<GplData::Hit>>> SearchFriends(QString text, QString clientId)
{
    // text must pass through FormValue, since a raw "&" in it would end the query value and begin
    // a new parameter. "%5B%5D" is the encoded form of "[]", and page 0 with 10 hits per page sets
    // the limit of ten users.
    const QString params =
        QStringLiteral("query=") + FormValue(text) +
        QStringLiteral("&page=0&hitsPerPage=10&numericFilters=%5B%5D&facets=*&facetFilters=&restrictSearchableAttributes=%5B%5D");
    const GplData::FilterResponse response = co_await SearchIndex(QStringLiteral("user"), params, std::move(clientId));
    // isEmpty has to come first, because front may not be called on an empty list. Only the first
    // result is read; one without hits is no error.
    if (response.Results.isEmpty() || !response.Results.front())
        throw GqlError("The search index sent no results");
    co_return MapEach<std::shared_ptr<GplData::Hit>>(response.Results.front()->Hits,
                                                     [](const std::shared_ptr<GplData::Hit>& hit) { return hit; });
}

} // namespace CorvaneApi::Gql::Friends
