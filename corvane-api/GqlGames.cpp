/*
 * Serves one category: its banner, lists and follow state. The three lists take one path: the
 * caller's choices become the service's words, the name goes through ListName, and ToPage turns
 * one member of the replied GameNode into a page. GetGame also keeps the raw JSON, because a
 * missing tag list must be told from an empty one. CheckFollowed reads the viewer's relation as
 * plain JSON, and Follow and Unfollow share ChangeFollow. Those two need the category's id, while
 * the other functions go by its name.
 */
#include "GqlGames.h"

#include "Gql.h"
#include "GqlRawReplies.h"

namespace CorvaneApi::Gql::Games {

using GplData::Models::GameNode;

QString VideoSortWord(VideoSort sort)
{
    switch (sort) {
    case VideoSort::Views:
        return QStringLiteral("VIEWS");
    case VideoSort::Recent:
        return QStringLiteral("TIME");
    }
    // Reached only by a value that is none of the enumerators, such as one cast from a number.
    // Without a default label, a compiler that checks enum switches can point out an enumerator
    // added later but not handled.
    return QStringLiteral("");
}

QStringList BroadcastTypes(VideoTypes type)
{
    switch (type) {
    case VideoTypes::All:
        // An empty list names no type, so All sends the same as the fallback at the end.
        return {};
    case VideoTypes::PastPremierers:
        return {QStringLiteral("past_premiere")};
    case VideoTypes::PastBroadcasts:
        return {QStringLiteral("archive")};
    case VideoTypes::Highlights:
        return {QStringLiteral("highlight")};
    case VideoTypes::Uploads:
        return {QStringLiteral("upload")};
    }
    return {};
}

QString TimeRangesWord(TimeRanges filter)
{
    switch (filter) {
    case TimeRanges::Trending:
        return QStringLiteral("TRENDING");
    case TimeRanges::_24h:
        return QStringLiteral("LAST_DAY");
    case TimeRanges::_7d:
        return QStringLiteral("LAST_WEEK");
    case TimeRanges::_30d:
        return QStringLiteral("LAST_MONTH");
    case TimeRanges::All:
        return QStringLiteral("ALL_TIME");
    }
    return QStringLiteral("");
}

namespace {

// The banner reads the category's avatar as its box art and every tag name (a tag without a
// name is passed over).
std::shared_ptr<Data::Game> ToBannerGame(const GameNode& game)
{
    auto record = std::make_shared<Data::Game>();
    record->Id = game.Id;
    record->BoxArtUrl = game.AvatarURL;
    record->DisplayName = game.DisplayName;
    record->Name = game.Name;
    for (const GplData::Models::Tag& tag : game.Tags) {
        // Tests for null, not for empty: a name that is present but "" is still added.
        if (!tag.LocalizedName.isNull())
            record->Tags.push_back(tag.LocalizedName);
    }
    record->ViewersCount = game.ViewersCount;
    return record;
}

// The list operations address the category by its name in lower case, whatever the user's
// language.
QString ListName(const QString& game)
{
    // "Chess" becomes "chess". QString::toLower ignores the locale; a QLocale conversion could
    // turn "I" into a dotless "ı" under Turkish and so name a different category.
    return game.toLower();
}

} // namespace

QCoro::Task<std::shared_ptr<Data::Game>> GetGame(QString name, QString clientId)
{
    const auto operation =
        PersistedQuery("Directory_DirectoryBanner", "a64b0348103e054cbdb20c58de5fc05160da3f86c37c80263d7e6282f2577f54",
                       Object({{"name", name}}));
    const RawReplies replies(co_await Batch<Json::Value>(clientId, operation));
    // Keep this a reference: Member finds the raw form from the reply's address inside Typed(), so
    // a copy would give a meaningless index. It also ties reply to the lifetime of replies.
    const auto& reply = FirstReplyWith(replies.Typed(), &GplData::Data::Game);
    // The tag list is part of every banner; a category without one is not a banner reply.
    if (!replies.Member(reply, {"game", "tags"}).is_array())
        throw GqlError("The reply has no data.game.tags");
    co_return ToBannerGame(Require(reply, &GplData::Data::Game));
}

QCoro::Task<GplData::PagedResponse<Data::TwitchStream>> GetLiveChannel(QString clientId, QString game,
                                                                       Broswer::Sort sort,
                                                                       std::optional<QString> cursor,
                                                                       std::optional<QStringList> tags)
{
    // The order travels inside options, built from sort and tags; sortTypeIsRecency stays false
    // whichever sort is asked.
    const auto operation =
        PersistedQuery("DirectoryPage_Game", "c250a5fa4134a24c3d96abff9450391fd621b1c973c47f3d6adda3be6098c850",
                       Object({{"name", ListName(game)},
                               {"limit", 30},
                               {"options", Broswer::LiveListOptions(sort, tags)},
                               {"sortTypeIsRecency", false},
                               {"cursor", cursor}}));
    const auto replies = co_await Batch(clientId, operation);
    co_return ToPage<Data::TwitchStream>(
        Require(FirstReplyWith(replies, &GplData::Data::Game), &GplData::Data::Game, &GameNode::Streams));
}

QCoro::Task<GplData::PagedResponse<Data::Video>> GetVideos(QString clientId, QString game, VideoSort sort,
                                                           VideoTypes type, std::optional<QString> cursor,
                                                           std::optional<QStringList> langs)
{
    // The keys differ from those of the live list: gameName for name, videoLimit for limit,
    // followedCursor for cursor. Absent langs and empty langs both send an empty list. Views with
    // Highlights, for example, sends "VIEWS" and ["highlight"].
    const auto operation =
        PersistedQuery("DirectoryVideos_Game", "91b670383125289210135e0ed52546ff5a9ae766abc3c7212493bdbc2f6e6f5f",
                       Object({{"gameName", ListName(game)},
                               {"videoSort", VideoSortWord(sort)},
                               {"videoLimit", 30},
                               {"languages", langs.value_or(QStringList())},
                               {"broadcastTypes", BroadcastTypes(type)},
                               {"followedCursor", cursor}}));
    const auto replies = co_await Batch(clientId, operation);
    co_return ToPage<Data::Video>(
        Require(FirstReplyWith(replies, &GplData::Data::Game), &GplData::Data::Game, &GameNode::Videos));
}

QCoro::Task<GplData::PagedResponse<Data::Clip>> GetClips(QString clientId, QString game, TimeRanges filter,
                                                         std::optional<QString> cursor,
                                                         std::optional<QStringList> langs)
{
    // Languages and period belong inside criteria, limit and cursor beside it. The period _7d, for
    // example, is sent as "LAST_WEEK".
    const auto operation =
        PersistedQuery("ClipsCards__Game", "0d8d0eba9fc7ef77de54a7d933998e21ad7a1274c867ec565ac14ffdce77b1f9",
                       Object({{"gameName", ListName(game)},
                               {"limit", 20},
                               {"criteria", Object({{"languages", langs.value_or(QStringList())},
                                                    {"filter", TimeRangesWord(filter)}})},
                               {"cursor", cursor}}));
    const auto replies = co_await Batch(clientId, operation);
    co_return ToPage<Data::Clip>(
        Require(FirstReplyWith(replies, &GplData::Data::Game), &GplData::Data::Game, &GameNode::Clips));
}

QCoro::Task<bool> CheckFollowed(QString game, QString clientId)
{
    const auto operation =
        PersistedQuery("FollowGameButton_Game", "cfeda60899b6b867b2d7f30c8556778c4a9cc8268bd1aadd9f88134a0f642a02",
                       Object({{"name", game}}));
    const GplData::GplResponse reply = co_await Single(clientId, operation);
    const Json::Value& self = Require(reply, &GplData::Data::Game, &GameNode::Self);
    // find is called only on an object; for another kind of value follow is the end iterator and
    // the check below fails the call.
    const auto follow = self.is_object() ? self.find("follow") : self.end();
    if (!self.is_object() || follow == self.end())
        throw GqlError("The reply has no data.game.self.follow");
    // An absent follow member has already failed above, so it is not taken for "not followed".
    // Here null or {} gives false, and an object with at least one member gives true.
    co_return follow->is_object() && !follow->empty();
}

namespace {

// member goes to RequireChange together with the reply, so it must belong to the same operation as
// the name and hash. It is used after the await, so the pointer must still be valid then; the
// string literals that Follow and Unfollow pass last for the whole program.
QCoro::Task<> ChangeFollow(const char* operationName, const char* sha256Hash, const char* member, QString id,
                           QString clientId)
{
    const auto operation = PersistedQuery(operationName, sha256Hash, Object({{"input", Object({{"gameID", id}})}}));
    const auto replies = co_await Batch<Json::Value>(clientId, operation);
    RequireChange(FirstReply(replies), member);
}

} // namespace

QCoro::Task<> Follow(QString id, QString clientId)
{
    co_await ChangeFollow("FollowGameButton_FollowGame",
                          "b846b65ba4bc9a3561dbe2d069d95deed9b9e031bcfda2482d1bedd84a1c2eb3", "followGame",
                          std::move(id), std::move(clientId));
}

QCoro::Task<> Unfollow(QString id, QString clientId)
{
    co_await ChangeFollow("FollowGameButton_UnfollowGame",
                          "811e02e396ebba0664f21ff002f2eff3c6f57e8af9aedb4f4dfa77cefd0db43d", "unfollowGame",
                          std::move(id), std::move(clientId));
}

} // namespace CorvaneApi::Gql::Games
