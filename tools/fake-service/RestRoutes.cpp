/*
 * Registers handlers on the fake HTTP servers that answer REST, web, emote and badge requests from
 * the sample data. The JSON files are loaded while the routes are being registered, so a missing
 * or malformed one throws there instead of during a request. Handlers keep their templates and
 * expand them again per request, which lets changes to the world or the addresses show in later
 * replies. They hold the SampleData by reference, so it must outlive the servers.
 */
#include "RestRoutes.h"

#include <QUrl>
#include <QUuid>

namespace CorvaneFakeService::RestRoutes {

namespace {

using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;

FakeResponse JsonReply(const Json& body, int status = 200)
{
    return FakeResponse::Json(QByteArray::fromStdString(body.dump()), status);
}

// The part of a path between a prefix and a suffix when it is one segment, else an empty text.
std::string Between(const QString& path, const QString& prefix, const QString& suffix = {})
{
    // The length test keeps prefix and suffix from overlapping and demands something between them.
    // With "/v5/users/" (10 characters) and "/bits/balance" (13), the 25 characters of
    // "/v5/users/42/bits/balance" yield "42"; a path of 23 or fewer yields nothing.
    if (!path.startsWith(prefix) || !path.endsWith(suffix) || path.size() <= prefix.size() + suffix.size())
        return {};
    const QString middle = path.mid(prefix.size(), path.size() - prefix.size() - suffix.size());
    return middle.contains(u'/') ? std::string() : middle.toStdString();
}

// Answers GET `prefix<name>suffix` with `known` expanded for the sample channel whose `key`
// is <name>, or with `unknown` (status `unknownStatus`).
void RouteChannel(FakeHttpServer& server, const SampleData& data, const QString& prefix, const QString& suffix,
                  const char* key, Json known, Json unknown, int unknownStatus)
{
    // `key` is captured as a bare pointer, so it must stay valid as long as the route does; the
    // callers here pass string literals.
    server.RoutePrefix("GET", prefix, [&data, prefix, suffix, key, known, unknown, unknownStatus](const RecordedRequest& request) {
        const Json* channel = data.Find("channels", key, Between(request.path, prefix, suffix));
        // `unknown` goes out as it stands, without expansion, so a placeholder in it would reach
        // the client unreplaced.
        if (!channel)
            return JsonReply(unknown, unknownStatus);
        // Wrapping `known` in a "$one" makes the channel the element being expanded, so the
        // template can name its members directly, as in "{{login}}". The channel is picked again
        // by its "id", whichever `key` found it, so sample channels need an "id" that is present
        // and unique.
        Json reply = data.Expand({{"$one", "channels"}, {"where", {{"id", (*channel)["id"]}}}, {"item", known}}, Json::object());
        return JsonReply(reply);
    });
}

void RouteFixed(FakeHttpServer& server, const SampleData& data, const QString& path, Json reply)
{
    server.Route("GET", path, [&data, reply](const RecordedRequest&) { return JsonReply(data.Expand(reply, Json::object())); });
}

} // namespace

void RouteUsers(FakeHttpServer& rest, const SampleData& data)
{
    rest.Route("GET", QStringLiteral("/helix/users"), [&data, reply = data.Load(QStringLiteral("rest/helix-users.json"))](
                                                          const RecordedRequest& request) {
        // Only the scheme is looked at; the text after "Bearer " is not compared with anything.
        if (!request.Header("Authorization").startsWith("Bearer "))
            return JsonReply({{"error", "Unauthorized"}, {"status", 401}, {"message", "OAuth token is missing"}}, 401);
        // At most one of the two variables is set: "id" wins when the query has both, and without
        // either the viewer's own id is used. The template reads them as "var.id" and "var.login".
        Json variables = Json::object();
        if (request.query.hasQueryItem(QStringLiteral("id")))
            variables["id"] = request.query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded).toStdString();
        else if (request.query.hasQueryItem(QStringLiteral("login")))
            variables["login"] = request.query.queryItemValue(QStringLiteral("login"), QUrl::FullyDecoded).toStdString();
        else
            variables["id"] = data.Viewer().value("id", "");
        return JsonReply(data.Expand(reply, variables));
    });
}

void RouteBits(FakeHttpServer& rest, const SampleData& data)
{
    // Captures nothing and is copied into both handlers, so it stays usable after this function
    // returns.
    const auto unauthorized = [] {
        return JsonReply({{"error", "Unauthorized"}, {"status", 401}, {"message", "invalid oauth token"}}, 401);
    };
    rest.Route("GET", QStringLiteral("/v5/bits/actions"), [&data, unauthorized, reply = data.Load(QStringLiteral("rest/bits-actions.json"))](
                                                              const RecordedRequest& request) {
        if (!request.Header("Authorization").startsWith("OAuth "))
            return unauthorized();
        return JsonReply(data.Expand(reply, Json::object()));
    });
    rest.RoutePrefix("GET", QStringLiteral("/v5/users/"), [&data, unauthorized](const RecordedRequest& request) {
        // Checked before the path, so a request without the scheme gets 401 even where the path
        // would give 404.
        if (!request.Header("Authorization").startsWith("OAuth "))
            return unauthorized();
        // Between serves only to test the shape of the path here. The id is not compared with the
        // viewer's, so any id gets the viewer's balance.
        if (Between(request.path, QStringLiteral("/v5/users/"), QStringLiteral("/bits/balance")).empty())
            return JsonReply({{"error", "Not Found"}, {"status", 404}, {"message", ""}}, 404);
        // The viewer is read anew for each request, so a changed "bits" shows in the next reply; a
        // viewer without that member has 0.
        return JsonReply({{"balance", data.Viewer().value("bits", 0)}, {"bundles", Json::object()}, {"channel_total", 0},
                          {"inventory_limit", 250000}, {"highest_entitled_badge", 0},
                          {"most_recent_purchase_web_platform", "amazon"}});
    });
}

void RouteWeb(FakeHttpServer& web, const SampleData& data)
{
    web.RoutePrefix("GET", QStringLiteral("/group/user/"), [&data, reply = data.Load(QStringLiteral("rest/chatters.json"))](
                                                               const RecordedRequest& request) {
        // The login is not looked up among the channels: any single path segment is accepted and
        // handed to the template as "var.login".
        const std::string login = Between(request.path, QStringLiteral("/group/user/"), QStringLiteral("/chatters"));
        if (login.empty())
            return JsonReply({{"error", "Not Found"}, {"status", 404}, {"message", ""}}, 404);
        return JsonReply(data.Expand(reply, {{"login", login}}));
    });
    RouteFixed(web, data, QStringLiteral("/config/settings.mobile.ios.json"),
               data.Load(QStringLiteral("rest/settings.mobile.ios.json")));
    web.Route("POST", QStringLiteral("/spade"), [](const RecordedRequest&) { return FakeResponse::Text("", 204); });
    RouteFixed(web, data, QStringLiteral("/corvane/settings.json"), data.Load(QStringLiteral("settings.json")));
    web.SetFallback([](const RecordedRequest& request) {
        // HEAD is let through with GET and gets the same reply; other methods get a 404 instead of
        // the page.
        if (request.method != "GET" && request.method != "HEAD")
            return FakeResponse::Text("not found", 404);
        const QByteArray page = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Corvane stand-in</title></head>"
                                "<body><p>This is the stand-in web site of corvane-fake-service.</p></body></html>";
        // Id128 writes the UUID as 32 hex digits without braces or dashes. Each page reply carries
        // a fresh one, and nothing here stores it.
        const QByteArray session = QUuid::createUuid().toByteArray(QUuid::Id128);
        return FakeResponse::Text(page, 200, "text/html; charset=utf-8")
            .WithHeader("Set-Cookie", "server_session_id=" + session + "; Path=/; HttpOnly");
    });
}

void RouteEmotes(FakeHttpServer& emotes, FakeHttpServer& badges, const SampleData& data)
{
    RouteFixed(emotes, data, QStringLiteral("/2/emotes"), data.Load(QStringLiteral("emotes/bttv-global.json")));
    // The empty suffix matches any path, so the name is whatever follows the prefix, provided it
    // holds no further slash. This route finds channels by login, the other two channel routes by
    // id.
    RouteChannel(emotes, data, QStringLiteral("/2/channels/"), {}, "login", data.Load(QStringLiteral("emotes/bttv-channel.json")),
                 data.Load(QStringLiteral("emotes/bttv-unknown-channel.json")), 404);
    RouteFixed(emotes, data, QStringLiteral("/v1/set/global"), data.Load(QStringLiteral("emotes/ffz-global.json")));
    RouteChannel(emotes, data, QStringLiteral("/v1/room/id/"), {}, "id", data.Load(QStringLiteral("emotes/ffz-room.json")),
                 data.Load(QStringLiteral("emotes/ffz-unknown-room.json")), 404);
    RouteFixed(badges, data, QStringLiteral("/v1/badges/global/display"), data.Load(QStringLiteral("emotes/badges-global.json")));
    // An unknown channel is no error for this route: it gets status 200 with an empty set, unlike
    // the 404 of the emote routes.
    RouteChannel(badges, data, QStringLiteral("/v1/badges/channels/"), QStringLiteral("/display"), "id",
                 data.Load(QStringLiteral("emotes/badges-channel.json")), {{"badge_sets", Json::object()}}, 200);
}

} // namespace CorvaneFakeService::RestRoutes
