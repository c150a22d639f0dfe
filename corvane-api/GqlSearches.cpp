/*
 * Sends a text to the service's search, either for suggestions, which are parsed node by node, or
 * for full results, which are handed on as the reply holds them.
 */
#include "GqlSearches.h"

#include "Encryptions/RandomStrings.h"
#include "Gql.h"

namespace CorvaneApi::Gql::Searches {

using GplData::SearchSuggestionNode;

QCoro::Task<QList<std::shared_ptr<SearchSuggestionNode>>> GetSuggestions(QString text, QString clientId)
{
    // requestID is drawn anew from RandomString on each call, so even equal texts normally send
    // different variables.
    const auto operation = PersistedQuery(
        "SearchTray_SearchSuggestions", "05720ca79554c35527fcc8c56dbd8a77e64fc610a21e275191966ecdb84612e4",
        Object({{"queryFragment", text}, {"requestID", Quillet::Encryptions::RandomStrings::RandomString(16)}}));
    const auto replies = co_await Batch(clientId, operation);
    const GplData::SearchSuggestions& suggestions =
        Require(FirstReplyWith(replies, &GplData::Data::SearchSuggestions), &GplData::Data::SearchSuggestions);
    co_return MapEach<std::shared_ptr<SearchSuggestionNode>>(
        suggestions.Edges, [](const GplData::Edge& edge) { return ParseAs<SearchSuggestionNode>(edge.Node); });
}

QCoro::Task<std::shared_ptr<GplData::SearchFor>> SearchGeneral(QString text, QString clientId)
{
    const auto operation =
        PersistedQuery("SearchResultsPage_SearchResults",
                       "08a6070de642fafdc2320c9b96079a1c7515f7dc97fa3d0716976792bee70ae8", Object({{"query", text}}));
    const auto replies = co_await Batch(clientId, operation);
    // Data can be dereferenced here because FirstReplyWith has picked a reply that holds
    // SearchFor.
    co_return FirstReplyWith(replies, &GplData::Data::SearchFor).Data->SearchFor;
}

} // namespace CorvaneApi::Gql::Searches
