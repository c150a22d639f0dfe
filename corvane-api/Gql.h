#pragma once

// Gql: every request to the service's GraphQL endpoint. An operation builds its envelope, posts it
// in its mode, picks its result out of the replies and maps it; nothing is cached or retried.
//
//     QCoro::Task<GplData::PagedResponse<Data::Video>> GetVideos(QString clientId, std::optional<QString> cursor)
//     {
//         const auto operation = Gql::PersistedQuery("LatestVideos", "a0200cad...", Gql::Object({{"cursor", cursor}}));
//         const auto replies = co_await Gql::Batch(clientId, operation);            // mode B1
//         const auto& reply = Gql::FirstReply(replies);                             // "first reply"
//         co_return Gql::ToPage<Data::Video>(
//             Gql::Require(reply, &GplData::Data::CurrentUser, &GplData::CurrentUser::FollowedVideos));
//     }
//
// Build the operations before the co_await: g++ 12 rejects a braced list inside a co_await
// expression ("array used as initializer").
// - Modes: Batch(clientId, op) is B1, Batch(clientId, op1, op2, op3) or Batch(clientId, list) is
//   Bn (replies in request order); Single(clientId, op) is S, and I with an InlineQuery.
// - Selection: FirstReply(replies); FirstReplyWith(replies, &GplData::Data::Shelves) for "the
//   first reply with data.shelves" (a longer member path goes deeper); the reply of Single as is.
// - Reading: Require(reply, &Data::User, &UserNode::Videos) gives data.user.videos or fails with
//   GqlError: the service's message when it refused the request, else the missing path. Lookup
//   gives the last member as it stands (it may be null) and fails only on the way to it, or
//   when the service refused the request.
// - Lists: ToPage<T>(connection) applies the cursor rule and keeps the nodes that parse as a T
//   (ToPage<T>(connection, map) maps them itself); MapEach<T>(items, map) and ParseAs<T>(node)
//   map plain lists. All map at once and leave out what does not map.
// - Changes: read the reply raw (Batch<Json::Value>, Single<Json::Value>) and call
//   RequireChange(reply, "followUser"), so a refused change fails instead of looking done.

#include "Data/MTag.h"
#include "Data/ParsedNode.h"
#include "Data/Section.h"
#include "Exceptions/GqlError.h"
#include "GplData/Converter.h"
#include "GplData/FilterResponse.h"
#include "GplData/GplResponse.h"
#include "GplData/Models/RootNodeParse.h"
#include "GplData/PagedResponse.h"
#include "Json/Json.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace CorvaneApi::Gql {

// ---- Request bodies ----------------------------------------------------------------------------

// One value of a variables object: a text (a null QString or an empty optional writes null), a
// number, a flag, nullptr, a list, a record with a member table or a ready JSON value.
class Var {
public:
    Var(std::nullptr_t) : value_(nullptr) {}
    Var(const char* text) : value_(text) {}
    Var(Json::Value value) : value_(std::move(value)) {}
    template <class T>
        requires(!std::is_convertible_v<const T&, const char*> && !std::is_same_v<T, Json::Value>)
    Var(const T& value) : value_(Json::ToJson(value))
    {
    }

    const Json::Value& Value() const { return value_; }

private:
    Json::Value value_;
};

// A JSON object with its members in the order given, every one written (nulls included):
//     Gql::Object({{"limit", 30}, {"cursor", cursor}, {"context", Gql::Object({{"platform", "web"}})}})
Json::Value Object(std::initializer_list<std::pair<const char*, Var>> members);

// {"extensions":{"persistedQuery":{"version":1,"sha256Hash":...}},"operationName":...,"variables":...}
Json::Value PersistedQuery(const char* operationName, const char* sha256Hash,
                           Json::Value variables = Json::Value::object());

// {"query":...,"variables":...}
Json::Value InlineQuery(const char* query, Json::Value variables = Json::Value::object());

// The body text: compact, members in order, texts escaped in the service's way.
QString Body(const Json::Value& body);

// A text as a form value: its UTF-8 bytes, letters, digits and - _ . ! * ( ) kept, a space as
// "+", every other byte as "%" and two upper-case hexadecimal digits.
QString FormValue(const QString& text);

// ---- Transport ---------------------------------------------------------------------------------

namespace detail {
QCoro::Task<QString> PostGql(QString content, QString clientId);
} // namespace detail

// Posts one written body with the signed-in user's token (when there is one) and reads the reply
// as T. A non-success status fails with TwitchException, a reply of another shape with
// Json::JsonError.
template <class T>
QCoro::Task<T> GetGql(QString content, QString clientId)
{
    const QString text = co_await detail::PostGql(std::move(content), std::move(clientId));
    const QByteArray reply = text.toUtf8();
    co_return Json::Parse<T>(std::string_view(reply.constData(), static_cast<size_t>(reply.size())));
}

// Modes B1 and Bn: the operations as one array; one reply per operation, in the same order.
template <class T = GplData::GplResponse>
QCoro::Task<QList<T>> Batch(QString clientId, QList<Json::Value> operations)
{
    Json::Value body = Json::Value::array();
    for (Json::Value& operation : operations)
        body.push_back(std::move(operation));
    co_return co_await GetGql<QList<T>>(Body(body), std::move(clientId));
}

template <class T = GplData::GplResponse, class... Operations>
    requires(sizeof...(Operations) > 0 && (std::is_same_v<Operations, Json::Value> && ...))
QCoro::Task<QList<T>> Batch(QString clientId, Operations... operations)
{
    QList<Json::Value> list;
    (list.push_back(std::move(operations)), ...);
    co_return co_await Batch<T>(std::move(clientId), std::move(list));
}

// Modes S and I: one operation, not in an array; its one reply.
template <class T = GplData::GplResponse>
QCoro::Task<T> Single(QString clientId, Json::Value operation)
{
    co_return co_await GetGql<T>(Body(operation), std::move(clientId));
}

// ---- Reading replies ---------------------------------------------------------------------------

// The first of the service's "errors" messages, if the reply carries any.
std::optional<QString> ServiceError(const Json::Value& errors);

// Fails with the service's message when the reply (or any reply of the list) carries errors.
void RequireNoErrors(const GplData::GplResponse& reply);
void RequireNoErrors(const QList<GplData::GplResponse>& replies);

// For a change read raw: fails unless the reply has no errors, carries data.<member> and that
// result's own "error" member is empty. Gives the result member.
const Json::Value& RequireChange(const Json::Value& reply, const char* member);

namespace detail {

[[noreturn]] void FailMissing(const Json::Value& errors, const std::string& path);
[[noreturn]] void FailNoReply(const QList<GplData::GplResponse>& replies, const std::string& what);

template <class Entry, class M>
bool SameMember(const Entry& entry, M member)
{
    if constexpr (std::is_same_v<decltype(entry.ptr), M>)
        return entry.ptr == member;
    else
        return false;
}

// The JSON key of a member, found in its record's member table.
template <class C, class M>
const char* KeyOf(M C::*member)
{
    const char* key = "?";
    std::apply([&](const auto&... entries) { ((SameMember(entries, member) && (key = entries.key)) || ...); },
               Json::Binding<C>::members);
    return key;
}

template <class... Ms>
std::string PathText(int steps, Ms... members)
{
    const std::array<const char*, sizeof...(Ms)> keys{KeyOf(members)...};
    std::string path = "data";
    for (int i = 0; i < steps && i < static_cast<int>(keys.size()); ++i)
        path.append(".").append(keys[static_cast<size_t>(i)]);
    return path;
}

template <class P>
const P* Target(const std::shared_ptr<P>& pointer)
{
    return pointer.get();
}
template <class P>
const P* Target(const P& value)
{
    return &value;
}

template <class V>
bool Present(const V& value)
{
    if constexpr (requires { value.get(); } || requires { value.has_value(); })
        return static_cast<bool>(value);
    else if constexpr (std::is_same_v<V, Json::Value>)
        return !value.is_null();
    else if constexpr (std::is_same_v<V, QString>)
        return !value.isNull();
    else
        return true; // a list cannot tell an absent member from an empty one
}

// Follows the members from `holder` and gives the last member itself, or null when a holder on
// the way is null; `passed` counts the holders found.
template <class From, class C, class M, class... Rest>
auto Follow(const From* from, int& passed, M C::*member, Rest... rest)
{
    const C* holder = from;
    if constexpr (sizeof...(Rest) == 0) {
        if (!holder)
            return static_cast<const M*>(nullptr);
        ++passed;
        return &(holder->*member);
    } else {
        using Next = std::remove_cvref_t<decltype(*Target(holder->*member))>;
        if (!holder)
            return decltype(Follow(static_cast<const Next*>(nullptr), passed, rest...)){};
        ++passed;
        return Follow(Target(holder->*member), passed, rest...);
    }
}

template <class V>
const auto& Unwrap(const V& value)
{
    if constexpr (requires { value.get(); })
        return *value;
    else
        return value;
}

template <class P>
concept Pointer = requires(const P& p) { p.get(); };

// A map's result is kept when it holds something: an engaged optional, a non-null pointer.
template <class R>
bool Keep(const R& mapped)
{
    if constexpr (Pointer<R>)
        return mapped != nullptr;
    else if constexpr (Pointer<typename R::value_type>)
        return mapped.has_value() && *mapped != nullptr;
    else
        return mapped.has_value();
}

template <class R>
auto Take(R&& mapped)
{
    if constexpr (Pointer<std::remove_cvref_t<R>>)
        return std::forward<R>(mapped);
    else
        return std::move(*mapped);
}

} // namespace detail

// Whether data and every member of the path are there.
template <class... Ms>
bool Has(const GplData::GplResponse& reply, Ms... members)
{
    if constexpr (sizeof...(Ms) == 0) {
        return reply.Data != nullptr;
    } else {
        int passed = 0;
        const auto* last = detail::Follow(reply.Data.get(), passed, members...);
        return last && detail::Present(*last);
    }
}

// The member at the end of the path (data itself for none). A record held by pointer is given as
// the record. Fails with GqlError when a member on the path, the last included, is missing.
template <class... Ms>
const auto& Require(const GplData::GplResponse& reply, Ms... members)
{
    if constexpr (sizeof...(Ms) == 0) {
        if (!reply.Data)
            detail::FailMissing(reply.Errors, "data");
        return *reply.Data;
    } else {
        int passed = 0;
        const auto* last = detail::Follow(reply.Data.get(), passed, members...);
        if (!last || !detail::Present(*last))
            detail::FailMissing(reply.Errors, detail::PathText(passed, members...));
        return detail::Unwrap(*last);
    }
}

// The last member of the path as it stands, possibly null. Fails when a member before it is
// missing, and when it is null in a reply that carries the service's errors (a refusal is not
// an empty answer).
template <class M1, class... Ms>
const auto& Lookup(const GplData::GplResponse& reply, M1 first, Ms... members)
{
    int passed = 0;
    const auto* last = detail::Follow(reply.Data.get(), passed, first, members...);
    if (!last || (!detail::Present(*last) && ServiceError(reply.Errors)))
        detail::FailMissing(reply.Errors, detail::PathText(passed, first, members...));
    return *last;
}

// "first reply": fails when the list is empty.
template <class R>
const R& FirstReply(const QList<R>& replies)
{
    if (replies.isEmpty())
        throw GqlError("The service sent no reply");
    return replies.front();
}

// The first reply for which `accept` holds; fails with the service's message, or naming `what`,
// when none does. Replies without data are passed over.
template <class Accept>
const GplData::GplResponse& FirstReplyWhere(const QList<GplData::GplResponse>& replies, Accept accept,
                                            const std::string& what)
{
    for (const GplData::GplResponse& reply : replies) {
        if (reply.Data && accept(reply))
            return reply;
    }
    detail::FailNoReply(replies, what);
}

// "first reply with data.X": the first reply in which the whole member path is there.
template <class M1, class... Ms>
const GplData::GplResponse& FirstReplyWith(const QList<GplData::GplResponse>& replies, M1 first, Ms... members)
{
    for (const GplData::GplResponse& reply : replies) {
        if (Has(reply, first, members...))
            return reply;
    }
    detail::FailNoReply(replies, detail::PathText(1 + sizeof...(Ms), first, members...));
}

// ---- Mapping lists -----------------------------------------------------------------------------

// The node as a T record: a view record or a typed node by its "__typename", or null when it is
// anything else.
template <class T>
std::shared_ptr<T> ParseAs(const Json::Value& node)
{
    return Data::As<T>(GplData::Models::RootNode_Parse(node));
}

// Maps every item with `map` into a list, in order. `map` gives a std::optional or a pointer; an
// item whose map gives nothing, or fails, is left out, so one odd node never fails the list.
template <class T, class Items, class Map>
QList<T> MapEach(const Items& items, Map map)
{
    QList<T> out;
    for (const auto& item : items) {
        try {
            auto mapped = map(item);
            if (detail::Keep(mapped))
                out.push_back(detail::Take(std::move(mapped)));
        } catch (const std::exception&) {
            // A node that does not map is left out of the list.
        }
    }
    return out;
}

// One page of a connection ({edges [{cursor, node}], pageInfo {hasNextPage}}): the nodes of its
// edges mapped with `map` (node -> std::shared_ptr<T>; null or a failure leaves the node out),
// and the last edge's cursor when pageInfo says there is a next page. No edges, or a missing or
// empty cursor, ends the list.
template <class T, class Connection, class Map>
GplData::PagedResponse<T> ToPage(const Connection& connection, Map map)
{
    GplData::PagedResponse<T> page;
    page.Data = MapEach<std::shared_ptr<T>>(connection.Edges, [&map](const auto& edge) { return map(edge.Node); });
    const bool hasNext = connection.PageInfo && connection.PageInfo->HasNextPage;
    if (hasNext && !connection.Edges.isEmpty() && !connection.Edges.back().Cursor.isEmpty())
        page.Cursor = connection.Edges.back().Cursor;
    return page;
}

// The same with each node parsed by its "__typename" (untyped nodes) or taken as it is (nodes
// already read as T); nodes of another kind are left out.
template <class T, class Connection>
GplData::PagedResponse<T> ToPage(const Connection& connection)
{
    return ToPage<T>(connection, [](const auto& node) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(node)>, Json::Value>)
            return ParseAs<T>(node);
        else
            return std::shared_ptr<T>(node);
    });
}

// ---- Operations on Gql itself ------------------------------------------------------------------

// The discover page's shelves (operation "Shelves"), in order, with their items parsed.
QCoro::Task<QList<Data::Section>> GetDiscover(QString clientId);

// The tag list of the tag filter (operation "TopTags").
QCoro::Task<QList<Data::MTag>> GetTopTags(QString clientId, bool showTopTagsByCategory);

// The side pane's batch: followed channels, recommended channels and online friends, the three
// replies as read, in request order.
QCoro::Task<QList<GplData::GplResponse>> GetFollowedAndRecommendStream(QString clientId);

// One query of the hosted search index (its "requests" array holds one {indexName, params}).
QCoro::Task<GplData::FilterResponse> SearchIndex(QString indexName, QString params, QString clientId);

// Tags matching `q` in the search index, for the scope `sc` (Unknown searches the category scope).
QCoro::Task<QList<Data::MTag>> SearchTags(QString cliendId, QString q, GplData::TagScopeEnum sc);

} // namespace CorvaneApi::Gql
