/*
 * Builds the paged directory queries and maps their replies to pages of games or streams. Each
 * list function writes its variables, posts the operation as a one-element batch, picks the first
 * reply that holds the wanted connection and lets ToPage map the nodes. To read on, a caller
 * passes the returned page's cursor back in with the same sort and tags; no state is kept between
 * calls.
 */
#include "GqlBroswer.h"

#include "Encryptions/RandomStrings.h"
#include "Gql.h"

namespace CorvaneApi::Gql::Broswer {

using Quillet::Encryptions::RandomStrings::RandomString;

QString SortWord(Sort sort)
{
    switch (sort) {
    case Sort::ViewerCount:
        return QStringLiteral("VIEWER_COUNT");
    case Sort::ViewerCountAsc:
        return QStringLiteral("VIEWER_COUNT_ASC");
    case Sort::Recent:
        return QStringLiteral("RECENT");
    }
    // Reached only by a value cast from outside the enumerators. With no default case, a compiler
    // that checks enum switches can point out a newly added sort that has no word.
    return QStringLiteral("");
}

Json::Value LiveListOptions(Sort sort, const std::optional<QStringList>& tags)
{
    // Absent tags become an empty list here, so the service gets [] and not null.
    return Object({{"includeRestricted", QStringList{QStringLiteral("SUB_ONLY_LIVE")}},
                   {"sort", SortWord(sort)},
                   {"tags", tags.value_or(QStringList())},
                   {"recommendationsContext", Object({{"platform", "web"}})},
                   {"requestID", RandomString(16)}});
}

QCoro::Task<GplData::PagedResponse<Data::Game>> GetByTags(QString clientId, std::optional<QStringList> tags,
                                                          std::optional<QString> cursor)
{
    // Unlike the other lists, an absent `tags` goes out as null, because the optional is passed on
    // without value_or.
    const auto operation =
        PersistedQuery("TagHandlerTags", "f3a400934fbceac008cc353cee3e8a770b73bf413b35944a7cb43b3bfab9352b",
                       Object({{"ids", tags}, {"cursor", cursor}}));
    const auto replies = co_await Batch(clientId, operation);
    // FirstReplyWith has already established that the connection is there, or thrown; Require then
    // turns the member into the record ToPage reads.
    co_return ToPage<Data::Game>(Require(FirstReplyWith(replies, &GplData::Data::DirectoriesWithTags),
                                         &GplData::Data::DirectoriesWithTags));
}

QCoro::Task<GplData::PagedResponse<Data::Game>> GetCategories(QString clientId, std::optional<QString> cursor,
                                                              std::optional<QStringList> tags)
{
    // The options are written out instead of taken from LiveListOptions, which would add
    // includeRestricted; the sort is fixed too.
    const auto operation = PersistedQuery(
        "BrowsePage_AllDirectories", "4b85404eaed3f813df532707551988652b4360ef303d51b5ac2192b8cc06c7f7",
        Object({{"limit", 30},
                {"options", Object({{"sort", "VIEWER_COUNT"},
                                    {"tags", tags.value_or(QStringList())},
                                    {"recommendationsContext", Object({{"platform", "web"}})},
                                    {"requestID", RandomString(16)}})},
                {"cursor", cursor}}));
    const auto replies = co_await Batch(clientId, operation);
    co_return ToPage<Data::Game>(Require(FirstReplyWith(replies, &GplData::Data::DirectoriesWithTags),
                                         &GplData::Data::DirectoriesWithTags));
}

QCoro::Task<GplData::PagedResponse<Data::TwitchStream>> GetLiveChannel(QString clientId, Sort sort,
                                                                       std::optional<QString> cursor,
                                                                       std::optional<QStringList> tags)
{
    // "sortTypeIsRecency" is false for every sort, Recent included: the sort word carries the order.
    const auto operation =
        PersistedQuery("BrowsePage_Popular", "19a7e632a19f0d62274ee9cf83a8a7375f754158d6fc5fb14a8703ab45d7463d",
                       Object({{"limit", 30},
                               {"platformType", "all"},
                               {"options", LiveListOptions(sort, tags)},
                               {"sortTypeIsRecency", false},
                               {"cursor", cursor}}));
    const auto replies = co_await Batch(clientId, operation);
    // The page may hold fewer items than were sent: of 30 edges with 2 nodes that do not map, 28
    // remain, while the cursor still comes from the 30th edge.
    co_return ToPage<Data::TwitchStream>(
        Require(FirstReplyWith(replies, &GplData::Data::Streams), &GplData::Data::Streams));
}

} // namespace CorvaneApi::Gql::Broswer
