/*
 * Runs three local HTTP servers that answer emote and badge requests from fixture files. The files
 * are read once, during construction, and the handlers keep the bytes. Serve registers each route
 * and notes it in served_, the list by which AnswerAllWith later finds the routes of one server
 * and gives them another answer. Config hands the client the three root addresses.
 */
#include "FakeEmoteServices.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace CorvaneFakes {

FakeEmoteServices::FakeEmoteServices(const QString& fixturesDir) : fixturesDir_(fixturesDir)
{
    // The route methods read their fixtures right away, so fixturesDir_ must be set by now, and a
    // missing file throws out of the constructor.
    RouteBttv();
    RouteFfz();
    RouteBadges();
}

nlohmann::ordered_json FakeEmoteServices::Config() const
{
    return {
        {"emotes",
         {{"bttvRoot", Bttv.BaseUrl().toString().toStdString()}, {"ffzRoot", Ffz.BaseUrl().toString().toStdString()}}},
        {"service", {{"badgesRoot", Badges.BaseUrl().toString().toStdString()}}},
    };
}

QByteArray FakeEmoteServices::Fixture(const QString& name) const
{
    QFile file(QDir(fixturesDir_).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing emote fixture " + name.toStdString());
    // Drops the newline at the end of the file, so a test should compare against this result and
    // not the raw file.
    return file.readAll().trimmed();
}

void FakeEmoteServices::AnswerAllWith(FakeHttpServer& server, const FakeResponse& response)
{
    for (const ServedPath& served : std::as_const(served_)) {
        // Servers are matched by address, so only a member of this object has any effect here.
        if (served.server != &server)
            continue;
        // Holds the response by value, since the caller's object may be gone when a request
        // arrives.
        const auto handler = [response](const RecordedRequest&) { return response; };
        // The route is registered again in its first form, exact or prefix, so that the same
        // requests reach the new handler.
        if (served.prefix)
            server.RoutePrefix("GET", served.path, handler);
        else
            server.Route("GET", served.path, handler);
    }
}

void FakeEmoteServices::Serve(FakeHttpServer& server, const QString& path, bool prefix,
                              FakeHttpServer::Handler handler)
{
    // The servers are members of this object, so the stored pointer stays valid as long as the
    // list does.
    served_.push_back({&server, path, prefix});
    if (prefix)
        server.RoutePrefix("GET", path, std::move(handler));
    else
        server.Route("GET", path, std::move(handler));
}

void FakeEmoteServices::RouteBttv()
{
    const QByteArray global = Fixture(QStringLiteral("bttv-global.json"));
    const QByteArray channel = Fixture(QStringLiteral("bttv-channel.json"));
    const QByteArray unknown = Fixture(QStringLiteral("bttv-unknown-channel.json"));
    Serve(Bttv, QStringLiteral("/2/emotes"), false, [global](const RecordedRequest&) { return FakeResponse::Json(global); });
    Serve(Bttv, QStringLiteral("/2/channels/"), true, [channel, unknown](const RecordedRequest& request) {
        // Everything after the prefix counts as the login, compared with case:
        // "/2/channels/corvanetest" is known, while another case or a further path segment gets
        // the 404 reply.
        const QString login = request.path.mid(QStringLiteral("/2/channels/").size());
        return login == ChannelLogin ? FakeResponse::Json(channel) : FakeResponse::Json(unknown, 404);
    });
}

void FakeEmoteServices::RouteFfz()
{
    const QByteArray global = Fixture(QStringLiteral("ffz-global.json"));
    const QByteArray room = Fixture(QStringLiteral("ffz-room.json"));
    const QByteArray unknown = Fixture(QStringLiteral("ffz-unknown-room.json"));
    Serve(Ffz, QStringLiteral("/v1/set/global"), false, [global](const RecordedRequest&) { return FakeResponse::Json(global); });
    Serve(Ffz, QStringLiteral("/v1/room/id/"), true, [room, unknown](const RecordedRequest& request) {
        const QString id = request.path.mid(QStringLiteral("/v1/room/id/").size());
        // An id that is not known gets its JSON body together with status 404, as with the logins
        // above.
        return id == ChannelId ? FakeResponse::Json(room) : FakeResponse::Json(unknown, 404);
    });
}

void FakeEmoteServices::RouteBadges()
{
    const QByteArray global = Fixture(QStringLiteral("badges-global.json"));
    const QByteArray channel = Fixture(QStringLiteral("badges-channel.json"));
    Serve(Badges, QStringLiteral("/v1/badges/global/display"), false,
                 [global](const RecordedRequest&) { return FakeResponse::Json(global); });
    // A channel without badges of its own has an empty set map.
    Serve(Badges, QStringLiteral("/v1/badges/channels/"), true, [channel](const RecordedRequest& request) {
        // Must come before the suffix test: the known channel's path ends in "/display" too and
        // would get the empty map.
        if (request.path == QStringLiteral("/v1/badges/channels/") + ChannelId + QStringLiteral("/display"))
            return FakeResponse::Json(channel);
        if (request.path.endsWith(QStringLiteral("/display")))
            return FakeResponse::Json(R"({"badge_sets":{}})");
        return FakeResponse::Json(R"({"error":"Not Found","status":404,"message":""})", 404);
    });
}

} // namespace CorvaneFakes
