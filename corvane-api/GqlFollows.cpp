/*
 * Asks the service for what the signed-in user follows, one persisted query per call, and turns
 * the reply into the program's records. The functions share no state: each builds its operation,
 * awaits Batch, takes one list out of the first reply through Require and maps its entries. The
 * streams, hosts and categories send no cursor and so come as a single answer to a fixed limit,
 * while videos and channels take a cursor and give back a page.
 */
#include "GqlFollows.h"

#include "Data/FollowMapping.h"
#include "Gql.h"

namespace CorvaneApi::Gql::Follows {

using GplData::CurrentUser;
using GplData::FollowedLiveUsers;
using GplData::Models::UserNode;

QCoro::Task<QList<std::shared_ptr<Data::TwitchStream>>> GetLiveChannels(QString clientId)
{
    const auto operation =
        PersistedQuery("FollowingLive_CurrentUser", "ae7395e2522bc4da4b4d6e7aed63cc858874d0f490882f63546d0fcdc2a02d4c",
                       Object({{"limit", 50}}));
    const auto replies = co_await Batch(clientId, operation);
    // live may refer into replies, so replies has to stay a named local until the mapping below is
    // done.
    const FollowedLiveUsers& live =
        Require(FirstReply(replies), &GplData::Data::CurrentUser, &CurrentUser::FollowedLiveUsers);
    // The entries are read from Edges here, but from Nodes for hosts and categories. The mapping
    // takes the user itself, so the parsed pointer must be checked before it is dereferenced; a
    // node that gives no user maps to null.
    co_return MapEach<std::shared_ptr<Data::TwitchStream>>(live.Edges, [](const GplData::Edge& edge) {
        const auto user = ParseAs<UserNode>(edge.Node);
        return user ? Data::FollowMapping::ToTwitchStream(*user) : nullptr;
    });
}

QCoro::Task<QList<std::shared_ptr<Data::Hosting>>> GetHosts(QString clientId)
{
    const auto operation =
        PersistedQuery("FollowingHosts_CurrentUser", "7e56f2f89a7a70eac587c6f3e86d3d335f13d7518d39121e078aa7d1ffbde570",
                       Object({{"limit", 51}}));
    const auto replies = co_await Batch(clientId, operation);
    const FollowedLiveUsers& hosts =
        Require(FirstReply(replies), &GplData::Data::CurrentUser, &CurrentUser::FollowedHosts);
    co_return MapEach<std::shared_ptr<Data::Hosting>>(hosts.Nodes, [](const Json::Value& node) {
        const auto user = ParseAs<UserNode>(node);
        return user ? Data::FollowMapping::ToHosting(*user) : nullptr;
    });
}

QCoro::Task<QList<std::shared_ptr<Data::Game>>> GetCategories(QString clientId)
{
    const auto operation =
        PersistedQuery("FollowingGames_CurrentUser", "8446d4d234005813dc1f024f487ce95434c3e4202f451dd42777935b5ed035ce",
                       Object({{"limit", 100}, {"type", "LIVE"}}));
    const auto replies = co_await Batch(clientId, operation);
    const FollowedLiveUsers& games =
        Require(FirstReply(replies), &GplData::Data::CurrentUser, &CurrentUser::FollowedGames);
    // ParseAs is the mapper itself, since a category node is read straight into Data::Game with no
    // UserNode step between.
    co_return MapEach<std::shared_ptr<Data::Game>>(games.Nodes, ParseAs<Data::Game>);
}

QCoro::Task<GplData::PagedResponse<Data::Video>> GetVideos(QString clientId, std::optional<QString> cursor)
{
    const auto operation = PersistedQuery("LatestVideosFromFollowedCarousel_CurrentUser",
                                          "a0200cad5b4c2daa70cb89c565568828823f870ff25f751acd60520750ef872e",
                                          Object({{"cursor", cursor}}));
    const auto replies = co_await Batch(clientId, operation);
    co_return ToPage<Data::Video>(
        Require(FirstReply(replies), &GplData::Data::CurrentUser, &CurrentUser::FollowedVideos));
}

QCoro::Task<GplData::PagedResponse<UserNode>> GetChannels(QString clientId, std::optional<QString> cursor)
{
    const auto operation =
        PersistedQuery("ChannelFollows", "4820aebc27595788fa5706403e083c616a854eff33ec8e90b078eaf7f2682b49",
                       Object({{"limit", 15}, {"order", "DESC"}, {"cursor", cursor}}));
    const auto replies = co_await Batch(clientId, operation);
    // Follows is taken from Data::User here, not from CurrentUser as in the other four functions.
    co_return ToPage<UserNode>(Require(FirstReply(replies), &GplData::Data::User, &UserNode::Follows));
}

} // namespace CorvaneApi::Gql::Follows
