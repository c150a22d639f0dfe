// The browsing operations as calls of the request case table (tests/fixtures/gql-bodies/).
// Enumerations are passed as their numbers, so a case can also send a value outside the members.

#include "GqlBroswer.h"
#include "GqlCases.h"
#include "GqlClips.h"
#include "GqlEmotes.h"
#include "GqlFollows.h"
#include "GqlGames.h"
#include "GqlSearches.h"

using namespace CorvaneApi;
using GqlCases::Arg;
using Json::Value;

namespace {

// Casts the number without a range check: a case with sort 3 reaches the call as Sort(3), for
// which SortWord gives an empty string. Cases hold plain numbers, so renumbering an enumeration
// changes what existing cases ask for.
template <class E>
E EnumArg(const Value& args, const char* name)
{
    return static_cast<E>(Arg<qint32>(args, name));
}

using Cursor = std::optional<QString>;
using Texts = std::optional<QStringList>;

// A page of user nodes shows only who is on it: the full node writes every member.
Value LoginsPage(const GplData::PagedResponse<GplData::Models::UserNode>& page)
{
    // Starting from an explicit array writes a page without users as an empty list, not as null.
    Value logins = Value::array();
    // Each entry is dereferenced, so the page must hold no null users.
    for (const auto& user : page.Data)
        logins.push_back(user->Login.toStdString());
    // The paging test recognises this shape by its Logins member; under another name it would look
    // for Data instead.
    return {{"Cursor", Json::ToJson(page.Cursor)}, {"Logins", logins}};
}

// ---- Follows -------------------------------------------------------------------------------------

const GqlCases::Register followsLive("Follows.GetLiveChannels", [](Value, QString id) -> GqlCases::Result {
    // Nothing is read from the case, so the first parameter stays unnamed. It must still be there,
    // because the table calls each entry with the arguments and the client id.
    co_return Json::ToJson(co_await Gql::Follows::GetLiveChannels(id));
});

const GqlCases::Register followsHosts("Follows.GetHosts", [](Value, QString id) -> GqlCases::Result {
    co_return Json::ToJson(co_await Gql::Follows::GetHosts(id));
});

const GqlCases::Register followsCategories("Follows.GetCategories", [](Value, QString id) -> GqlCases::Result {
    co_return Json::ToJson(co_await Gql::Follows::GetCategories(id));
});

const GqlCases::Register followsVideos("Follows.GetVideos", [](Value args, QString id) -> GqlCases::Result {
    // The cursor is optional, and a case may give it as null. PageJson writes the page with the
    // members Cursor and Data, which the paging test reads.
    co_return GqlCases::PageJson(co_await Gql::Follows::GetVideos(id, Arg<Cursor>(args, "cursor")));
});

const GqlCases::Register followsChannels("Follows.GetChannels", [](Value args, QString id) -> GqlCases::Result {
    // User nodes go through LoginsPage instead of PageJson, so a case compares logins and not
    // whole nodes.
    co_return LoginsPage(co_await Gql::Follows::GetChannels(id, Arg<Cursor>(args, "cursor")));
});

// ---- Broswer -------------------------------------------------------------------------------------

const GqlCases::Register broswerByTags("Broswer.GetByTags", [](Value args, QString id) -> GqlCases::Result {
    // The order of the optional arguments differs between neighbours: GetByTags takes the tags
    // before the cursor, GetCategories and GetLiveChannel take the cursor first.
    co_return GqlCases::PageJson(
        co_await Gql::Broswer::GetByTags(id, Arg<Texts>(args, "tags"), Arg<Cursor>(args, "cursor")));
});

const GqlCases::Register broswerCategories("Broswer.GetCategories", [](Value args, QString id) -> GqlCases::Result {
    co_return GqlCases::PageJson(
        co_await Gql::Broswer::GetCategories(id, Arg<Cursor>(args, "cursor"), Arg<Texts>(args, "tags")));
});

const GqlCases::Register broswerLive("Broswer.GetLiveChannel", [](Value args, QString id) -> GqlCases::Result {
    co_return GqlCases::PageJson(co_await Gql::Broswer::GetLiveChannel(
        id, EnumArg<Gql::Broswer::Sort>(args, "sort"), Arg<Cursor>(args, "cursor"), Arg<Texts>(args, "tags")));
});

// ---- Games ---------------------------------------------------------------------------------------

const GqlCases::Register gamesGame("Games.GetGame", [](Value args, QString id) -> GqlCases::Result {
    // The name comes first and the client id last, the reverse of the list calls. Both are
    // strings, so swapped arguments would still compile and send the wrong request. CheckFollowed,
    // Follow, Unfollow, GetCipVideo and the searches use this order too.
    co_return Json::ToJson(co_await Gql::Games::GetGame(Arg<QString>(args, "name"), id));
});

const GqlCases::Register gamesLive("Games.GetLiveChannel", [](Value args, QString id) -> GqlCases::Result {
    // The sort is the Broswer enumeration, so a number means the same order here as in
    // Broswer.GetLiveChannel. GetVideos below reads a member of the same name as VideoSort, where
    // the number has its own meaning.
    co_return GqlCases::PageJson(co_await Gql::Games::GetLiveChannel(
        id, Arg<QString>(args, "game"), EnumArg<Gql::Broswer::Sort>(args, "sort"), Arg<Cursor>(args, "cursor"),
        Arg<Texts>(args, "tags")));
});

const GqlCases::Register gamesVideos("Games.GetVideos", [](Value args, QString id) -> GqlCases::Result {
    // The optional list is read from langs here and in GetClips, not from tags as in the live
    // lists.
    co_return GqlCases::PageJson(co_await Gql::Games::GetVideos(
        id, Arg<QString>(args, "game"), EnumArg<VideoSort>(args, "sort"), EnumArg<VideoTypes>(args, "type"),
        Arg<Cursor>(args, "cursor"), Arg<Texts>(args, "langs")));
});

const GqlCases::Register gamesClips("Games.GetClips", [](Value args, QString id) -> GqlCases::Result {
    co_return GqlCases::PageJson(co_await Gql::Games::GetClips(id, Arg<QString>(args, "game"),
                                                               EnumArg<TimeRanges>(args, "filter"),
                                                               Arg<Cursor>(args, "cursor"), Arg<Texts>(args, "langs")));
});

const GqlCases::Register gamesCheckFollowed("Games.CheckFollowed", [](Value args, QString id) -> GqlCases::Result {
    // The answer becomes a bare JSON value with no member around it.
    co_return Value(co_await Gql::Games::CheckFollowed(Arg<QString>(args, "game"), id));
});

const GqlCases::Register gamesFollow("Games.Follow", [](Value args, QString id) -> GqlCases::Result {
    // Two ids meet here: the member "id" of the case names the game, while the parameter id is the
    // client id.
    co_await Gql::Games::Follow(Arg<QString>(args, "id"), id);
    // There is no result to show, so a fixed word marks that the awaited call came back. If it
    // throws, the coroutine leaves before this line and the case does not see "done".
    co_return Value("done");
});

const GqlCases::Register gamesUnfollow("Games.Unfollow", [](Value args, QString id) -> GqlCases::Result {
    co_await Gql::Games::Unfollow(Arg<QString>(args, "id"), id);
    co_return Value("done");
});

// ---- Clips, Emotes, Searches ---------------------------------------------------------------------

const GqlCases::Register clipsVideo("Clips.GetCipVideo", [](Value args, QString id) -> GqlCases::Result {
    co_return Json::ToJson(co_await Gql::Clips::GetCipVideo(Arg<QString>(args, "slugId"), id));
});

const GqlCases::Register emotesOwn("Emotes.GetEmotes", [](Value, QString id) -> GqlCases::Result {
    co_return Json::ToJson(co_await Gql::Emotes::GetEmotes(id));
});

// The suffix in the name keeps this form apart from the one without a login, since the table finds
// a call by its name and both are called GetEmotes.
const GqlCases::Register emotesChannel("Emotes.GetEmotes(channel)", [](Value args, QString id) -> GqlCases::Result {
    co_return Json::ToJson(co_await Gql::Emotes::GetEmotes(id, Arg<QString>(args, "channelLogin")));
});

const GqlCases::Register searchesSuggestions("Searches.GetSuggestions", [](Value args, QString id) -> GqlCases::Result {
    co_return Json::ToJson(co_await Gql::Searches::GetSuggestions(Arg<QString>(args, "text"), id));
});

// The results show who and what was found, not every member of each node.
const GqlCases::Register searchesGeneral("Searches.SearchGeneral", [](Value args, QString id) -> GqlCases::Result {
    // The result is kept in a local because three parts of it are read below, while the search
    // itself runs once.
    const auto found = co_await Gql::Searches::SearchGeneral(Arg<QString>(args, "text"), id);
    Value channels = Value::array();
    for (const auto& user : found->Channels->Items)
        channels.push_back(user.Login.toStdString());
    // Games and videos appear only as counts: two games found give "Games": 2, so a case checks
    // how many there are but not which. All three lists must be set in the result, even when they
    // are empty.
    co_return Value{{"Channels", channels},
                    {"Games", found->Games->Items.size()},
                    {"Videos", found->Videos->Items.size()}};
});

} // namespace
