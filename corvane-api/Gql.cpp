#include "Gql.h"

#include "Config/AppConfig.h"
#include "Encryptions/RandomStrings.h"
#include "HttpContent.h"
#include "HttpHelper.h"
#include "napis/Authentications.h"

#include <QUrl>

namespace CorvaneApi::Gql {

using GplData::GplResponse;

// ---- Request bodies ----------------------------------------------------------------------------

Json::Value Object(std::initializer_list<std::pair<const char*, Var>> members)
{
    Json::Value object = Json::Value::object();
    for (const auto& [key, value] : members)
        object[key] = value.Value();
    return object;
}

Json::Value PersistedQuery(const char* operationName, const char* sha256Hash, Json::Value variables)
{
    Json::Value persistedQuery = Json::Value::object();
    persistedQuery["version"] = 1;
    persistedQuery["sha256Hash"] = sha256Hash;
    Json::Value extensions = Json::Value::object();
    extensions["persistedQuery"] = std::move(persistedQuery);

    Json::Value operation = Json::Value::object();
    operation["extensions"] = std::move(extensions);
    operation["operationName"] = operationName;
    operation["variables"] = std::move(variables);
    return operation;
}

Json::Value InlineQuery(const char* query, Json::Value variables)
{
    Json::Value operation = Json::Value::object();
    operation["query"] = query;
    operation["variables"] = std::move(variables);
    return operation;
}

QString Body(const Json::Value& body)
{
    return QString::fromStdString(Json::Dump(body));
}

QString FormValue(const QString& text)
{
    static const char* hex = "0123456789ABCDEF";
    QString out;
    for (const char byte : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          QByteArrayView("-_.!*()").contains(static_cast<char>(c));
        if (kept) {
            out += QLatin1Char(static_cast<char>(c));
        } else if (c == ' ') {
            out += QLatin1Char('+');
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0xF]);
        }
    }
    return out;
}

// ---- Transport ---------------------------------------------------------------------------------

QCoro::Task<QString> detail::PostGql(QString content, QString clientId)
{
    const QString url = Corvane::Shared::AppConfig::Text("service.gql");
    const QString token = napis::Authentications::GetAccessToken().value_or(QString());
    co_return co_await HttpHelper::PostAsync(url, token, std::move(clientId), HttpContent::Text(content));
}

// ---- Reading replies ---------------------------------------------------------------------------

namespace {

std::optional<QString> MessageOf(const Json::Value& error)
{
    if (error.is_string())
        return QString::fromStdString(error.get<std::string>());
    if (!error.is_object())
        return std::nullopt;
    for (const char* key : {"message", "code"}) {
        const auto it = error.find(key);
        if (it != error.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
            return QString::fromStdString(it->get<std::string>());
    }
    return std::nullopt;
}

const char* const unnamedError = "The service refused the request";

} // namespace

std::optional<QString> ServiceError(const Json::Value& errors)
{
    if (errors.is_null() || (errors.is_array() && errors.empty()))
        return std::nullopt;
    const Json::Value& first = errors.is_array() ? errors.front() : errors;
    return MessageOf(first).value_or(QString::fromLatin1(unnamedError));
}

void RequireNoErrors(const GplResponse& reply)
{
    if (const auto message = ServiceError(reply.Errors))
        throw GqlError(message->toStdString());
}

void RequireNoErrors(const QList<GplResponse>& replies)
{
    for (const GplResponse& reply : replies)
        RequireNoErrors(reply);
}

const Json::Value& RequireChange(const Json::Value& reply, const char* member)
{
    if (!reply.is_object())
        throw GqlError("The service's reply is not an object");
    const auto errors = reply.find("errors");
    if (errors != reply.end()) {
        if (const auto message = ServiceError(*errors))
            throw GqlError(message->toStdString());
    }
    const Json::Value* result = nullptr;
    if (const auto data = reply.find("data"); data != reply.end() && data->is_object()) {
        if (const auto it = data->find(member); it != data->end() && !it->is_null())
            result = &*it;
    }
    if (!result)
        throw GqlError(std::string("The reply has no data.") + member);
    if (result->is_object()) {
        const auto error = result->find("error");
        if (error != result->end() && !error->is_null())
            throw GqlError(MessageOf(*error).value_or(QString::fromLatin1(unnamedError)).toStdString());
    }
    return *result;
}

namespace detail {

void FailMissing(const Json::Value& errors, const std::string& path)
{
    if (const auto message = ServiceError(errors))
        throw GqlError(message->toStdString());
    throw GqlError("The reply has no " + path);
}

void FailNoReply(const QList<GplResponse>& replies, const std::string& what)
{
    for (const GplResponse& reply : replies) {
        if (const auto message = ServiceError(reply.Errors))
            throw GqlError(message->toStdString());
    }
    if (replies.isEmpty())
        throw GqlError("The service sent no reply");
    throw GqlError("No reply has " + what);
}

} // namespace detail

// ---- Operations on Gql itself ------------------------------------------------------------------

namespace {

QString ShelfTitle(const GplData::Title& title)
{
    if (title.LocalizedTitleTokens.isEmpty())
        return title.FallbackLocalizedTitle;
    QString text;
    for (const GplData::LocalizedTitleToken& token : title.LocalizedTitleTokens) {
        if (token.Node)
            text += token.Node->Text;
    }
    return text;
}

// A shelf's items are every node that parses into a record; raw or null nodes are left out.
std::optional<Data::Section> ToSection(const GplData::ShelvesEdge& edge)
{
    if (!edge.Node)
        return std::nullopt;
    Data::Section section;
    if (edge.Node->Title)
        section.Title = ShelfTitle(*edge.Node->Title);
    bool hasCategory = false;
    if (edge.Node->Content) {
        for (const GplData::ContentEdge& item : edge.Node->Content->Edges) {
            Data::ParsedNode parsed = GplData::Models::RootNode_Parse(item.Node);
            if (std::holds_alternative<std::monostate>(parsed) || std::holds_alternative<Json::Value>(parsed))
                continue;
            hasCategory = hasCategory || std::holds_alternative<std::shared_ptr<Data::Game>>(parsed);
            section.Items.push_back(std::move(parsed));
        }
    }
    section.ThumbWidth = hasCategory ? 160 : 280;
    return section;
}

} // namespace

QCoro::Task<QList<Data::Section>> GetDiscover(QString clientId)
{
    const auto operation = PersistedQuery(
        "Shelves", "2de566809a93fb2a1a7d28769cb83c3d217504538825ffbfa30410248ec21453",
        Object({{"itemsPerRow", 6},
                {"platform", "web"},
                {"requestID", Quillet::Encryptions::RandomStrings::RandomString(16)},
                {"includePromo", false}}));
    const auto replies = co_await Batch(clientId, operation);
    const auto& shelves = Require(FirstReplyWith(replies, &GplData::Data::Shelves), &GplData::Data::Shelves);
    co_return MapEach<Data::Section>(shelves.Edges, ToSection);
}

QCoro::Task<QList<Data::MTag>> GetTopTags(QString clientId, bool showTopTagsByCategory)
{
    const auto operation =
        PersistedQuery("TopTags", "16c030e5b84bf696f9cf25bee7ddde328c93f2b481a0519a806c19d0e91ab9c1",
                       Object({{"limit", 10000}, {"showTopTagsByCategory", showTopTagsByCategory}}));
    const auto replies = co_await Batch(clientId, operation);
    const auto& tags = Require(FirstReplyWith(replies, &GplData::Data::TopTags), &GplData::Data::TopTags);
    co_return MapEach<Data::MTag>(tags, [](const GplData::Models::Tag& tag) {
        return std::optional(Data::MTag{tag.Id, tag.LocalizedName});
    });
}

QCoro::Task<QList<GplResponse>> GetFollowedAndRecommendStream(QString clientId)
{
    auto followed =
        PersistedQuery("FollowedChannels", "f5e7de43821b57e94721d314c1439a13a732fc148b3f09e914c7b00c9167463a",
                       Object({{"limit", 100}, {"cursor", ""}}));
    auto recommended =
        PersistedQuery("RecommendedChannels", "187fe4f2e302981f2f22508e86e6fe68925c6faf51b5054705cea4eb2b2973bc",
                       Object({{"first", 10},
                               {"recID", "47347b29-7cc5-48c8-9d7f-3821e7fd64ac"},
                               {"location", "LEFT_NAV"},
                               {"context", Object({{"platform", "web"}})}}));
    auto friends =
        PersistedQuery("OnlineFriends", "4fecfced6ce413ffa2eee3c6ce09cddd8fb251763c594c26fba5108cf2b92e69");
    co_return co_await Batch(clientId, std::move(followed), std::move(recommended), std::move(friends));
}

namespace {

QString IndexQueriesUrl()
{
    using Corvane::Shared::AppConfig;
    const auto encoded = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    return AppConfig::Text("search.host") +
           QStringLiteral("/1/indexes/*/queries?x-algolia-agent=Algolia%20for%20vanilla%20JavaScript%203.24.11") +
           QStringLiteral("&x-algolia-application-id=") + encoded(AppConfig::Text("search.applicationId")) +
           QStringLiteral("&x-algolia-api-key=") + encoded(AppConfig::Text("search.apiKey"));
}

} // namespace

QCoro::Task<GplData::FilterResponse> SearchIndex(QString indexName, QString params, QString clientId)
{
    Json::Value requests = Json::Value::array();
    requests.push_back(Object({{"indexName", indexName}, {"params", params}}));
    const QString body = Body(Object({{"requests", std::move(requests)}}));
    const QString reply = co_await HttpHelper::PostAsync(IndexQueriesUrl(), QString(), std::move(clientId),
                                                         HttpContent::Text(body));
    co_return GplData::FilterResponse::FromJson(reply);
}

QCoro::Task<QList<Data::MTag>> SearchTags(QString cliendId, QString q, GplData::TagScopeEnum sc)
{
    const QString scope = sc == GplData::TagScopeEnum::ScopeAll ? QStringLiteral("SCOPE_ALL")
                                                                 : QStringLiteral("SCOPE_CATEGORY");
    const QString params =
        QStringLiteral("query=") + FormValue(q) +
        QStringLiteral("&page=0&hitsPerPage=100&numericFilters=%5B%5D&facets=*&facetFilters=tag_scope%3A") + scope +
        QStringLiteral("&restrictSearchableAttributes=%5B%22localizations.en-us%22%2C%22tag_name%22%5D");
    const GplData::FilterResponse response = co_await SearchIndex(QStringLiteral("tag"), params, cliendId);
    if (response.Results.isEmpty() || !response.Results.front())
        throw GqlError("The search index sent no results");
    co_return MapEach<Data::MTag>(response.Results.front()->Hits, [](const std::shared_ptr<GplData::Hit>& hit) {
        if (!hit || !hit->Localizations)
            return std::optional<Data::MTag>();
        return std::optional(Data::MTag{hit->ObjectId, hit->Localizations->EnUs});
    });
}

} // namespace CorvaneApi::Gql
