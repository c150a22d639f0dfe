/*
 * Tabulates the request functions of HttpHelper and NewHttpHelper, so that one loop can exercise
 * them alike. A row pairs a call with a function that builds the headers belonging to that request
 * from the same Arguments. The small builders at the top hold the header sets that several rows
 * share, and rows that differ spell out their own. Headers are built when a row's function is
 * called and not when the table is made, so they follow the arguments and the current device id.
 */
#include "TransportTable.h"

#include "HttpHelper.h"
#include "napis/NewHttpHelper.h"

#include <QLocale>

namespace TransportTable {
namespace {

using CorvaneApi::HttpContent;
namespace Http = CorvaneApi::HttpHelper;
namespace NewHttp = CorvaneApi::napis::NewHttpHelper;

// Asks the helper itself for the id, so the table holds no copy that could drift from it.
QByteArray deviceId()
{
    return Http::GetDeviceId().toUtf8();
}

// An empty value leaves the header out entirely instead of adding a bare prefix. With the prefix
// "OAuth ", a token "abc" gives "OAuth abc" and an empty token gives no Authorization at all.
void addIfSet(Headers& headers, const QByteArray& name, const QByteArray& prefix, const QString& value)
{
    if (!value.isEmpty())
        headers.push_back({name, prefix + value.toUtf8()});
}

// The device id is added even when token and client id are empty, unlike the other two headers.
Headers oauth(const Arguments& a)
{
    Headers h;
    addIfSet(h, "Authorization", "OAuth ", a.token);
    addIfSet(h, "Client-ID", "", a.clientId);
    h.push_back({"X-Device-Id", deviceId()});
    return h;
}

// Header set of the NewHttpHelper rows. It has neither a device id nor a browser user agent, and
// withContent adds the plain-text type for the rows that send a body.
Headers bearer(const Arguments& a, bool withContent)
{
    Headers h;
    addIfSet(h, "Authorization", "Bearer ", a.token);
    addIfSet(h, "Client-ID", "", a.clientId);
    if (withContent)
        h.push_back({"Content-Type", "text/plain; charset=utf-8"});
    return h;
}

Headers lowerUserAgentOAuthJson(const Arguments& a)
{
    Headers h{{"user-agent", BrowserUserAgent}};
    h += oauth(a);
    h.push_back({"Content-Type", "application/json"});
    return h;
}

// Turns an absent content into a default-constructed one, for the functions that take content by
// value and not as an optional.
HttpContent contentOf(const std::optional<HttpContent>& content)
{
    return content.value_or(HttpContent{});
}

} // namespace

const QByteArray BrowserUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/80.0.3987.132 Safari/537.36 Edg/80.0.361.66";

// Turns the system locale's name into the dashed form used in Accept-Language, so "en_US" becomes
// "en-US". The "C" locale names no language and gives an empty result, which the PostAsync row has
// to handle.
QByteArray CultureName()
{
    const QString name = QLocale::system().name();
    return name == QLatin1String("C") ? QByteArray() : name.toUtf8().replace('_', '-');
}

// Made on the first call and shared afterwards. The lambdas capture nothing and get their
// arguments on each call, so a row can be used repeatedly. The second flag is true for exactly the
// rows that pass the content on. Overloads share a function name, so their row names include the
// parameters.
const QList<Transport>& All()
{
    static const QList<Transport> all{
        {"HttpHelper::GetStringAsync(url)", "GET", false, false,
         [](QString url, Arguments, std::optional<HttpContent>) { return Http::GetStringAsync(url); },
         [](const Arguments&) { return Headers{{"user-agent", BrowserUserAgent}, {"X-Device-Id", deviceId()}}; }},
        {"HttpHelper::GetStringAsync(url, clientId)", "GET", false, false,
         [](QString url, Arguments a, std::optional<HttpContent>) { return Http::GetStringAsync(url, a.clientId); },
         [](const Arguments& a) {
             Headers h{{"user-agent", BrowserUserAgent}};
             // This overload takes no token, so a token in the arguments adds no Authorization
             // header here.
             addIfSet(h, "Client-ID", "", a.clientId);
             h.push_back({"X-Device-Id", deviceId()});
             return h;
         }},
        {"HttpHelper::GetStringAsync(url, token, clientId)", "GET", true, false,
         [](QString url, Arguments a, std::optional<HttpContent>) {
             return Http::GetStringAsync(url, a.token, a.clientId);
         },
         [](const Arguments& a) {
             Headers h{{"user-agent", BrowserUserAgent}};
             return h + oauth(a);
         }},
        {"HttpHelper::PostAsync(url, token, clientId, content)", "POST", true, true,
         [](QString url, Arguments a, std::optional<HttpContent> c) {
             return Http::PostAsync(url, a.token, a.clientId, contentOf(c));
         },
         [](const Arguments& a) {
             // The name is capitalized here and lower-case in the GET rows. That makes no
             // difference to HTTP, but it does to a comparison that respects case.
             Headers h{{"User-Agent", BrowserUserAgent}};
             // An empty culture name is replaced by the network layer's own value.
             if (!CultureName().isEmpty())
                 h.push_back({"Accept-Language", CultureName()});
             h += oauth(a);
             h.push_back({"Content-Type", "application/json"});
             return h;
         }},
        {"HttpHelper::PostAsync(url, content)", "POST", true, true,
         [](QString url, Arguments, std::optional<HttpContent> c) { return Http::PostAsync(url, contentOf(c)); },
         [](const Arguments&) {
             // This overload gets neither token nor client id, so its headers do not depend on the
             // arguments, and the content type is plain text instead of JSON.
             return Headers{{"User-Agent", BrowserUserAgent}, {"Content-Type", "text/plain; charset=utf-8"}};
         }},
        {"HttpHelper::PostAsync2", "POST", true, true,
         [](QString url, Arguments a, std::optional<HttpContent> c) {
             return Http::PostAsync2(url, a.token, a.clientId, contentOf(c));
         },
         &lowerUserAgentOAuthJson},
        {"HttpHelper::PutAsync", "PUT", true, true,
         [](QString url, Arguments a, std::optional<HttpContent> c) {
             return Http::PutAsync(url, a.token, a.clientId, contentOf(c));
         },
         &lowerUserAgentOAuthJson},
        {"HttpHelper::DeleteAsync", "DELETE", true, true,
         [](QString url, Arguments a, std::optional<HttpContent> c) {
             // The optional is handed on as it is, so a request without content stays distinct
             // from one with empty content. The NewHttpHelper row for DELETE fills in an empty
             // content instead.
             return Http::DeleteAsync(url, a.token, a.clientId, c);
         },
         [](const Arguments& a) {
             // No user agent is listed for this request, which is why the row does not share the
             // builder of the PUT row above.
             Headers h = oauth(a);
             h.push_back({"Content-Type", "application/json"});
             return h;
         }},
        {"NewHttpHelper::GetStringAsync", "GET", true, false,
         [](QString url, Arguments a, std::optional<HttpContent>) {
             return NewHttp::GetStringAsync(url, a.token, a.clientId);
         },
         [](const Arguments& a) { return bearer(a, false); }},
        {"NewHttpHelper::PostAsync", "POST", true, true,
         [](QString url, Arguments a, std::optional<HttpContent> c) {
             return NewHttp::PostAsync(url, a.token, a.clientId, contentOf(c));
         },
         [](const Arguments& a) { return bearer(a, true); }},
        {"NewHttpHelper::PutAsync", "PUT", true, true,
         [](QString url, Arguments a, std::optional<HttpContent> c) {
             return NewHttp::PutAsync(url, a.token, a.clientId, contentOf(c));
         },
         [](const Arguments& a) { return bearer(a, true); }},
        {"NewHttpHelper::DeleteAsync", "DELETE", true, true,
         [](QString url, Arguments a, std::optional<HttpContent> c) {
             return NewHttp::DeleteAsync(url, a.token, a.clientId, contentOf(c));
         },
         [](const Arguments& a) { return bearer(a, true); }},
    };
    return all;
}

} // namespace TransportTable
