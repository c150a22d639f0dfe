#pragma once

#include "FakeHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

namespace CorvaneFakes {

// The two independent emote services and the service's chat badge service, each on a stand-in
// server of its own, answering in each service's style from the replies kept in `fixturesDir`
// (tests/fixtures/emotes). One channel is known to all three; any other channel gets the
// service's answer for an unknown channel.
class FakeEmoteServices {
public:
    static inline const QString ChannelLogin = QStringLiteral("corvanetest");
    static inline const QString ChannelId = QStringLiteral("12826");

    explicit FakeEmoteServices(const QString& fixturesDir);

    // The configuration that points the client at these servers, for AppConfig::Override.
    nlohmann::ordered_json Config() const;

    // The fixture reply `name` as it is served.
    QByteArray Fixture(const QString& name) const;

    // Makes every path that `server` (one of the three below) serves answer `response` instead.
    void AnswerAllWith(FakeHttpServer& server, const FakeResponse& response);

    FakeHttpServer Bttv;   // "/2/emotes", "/2/channels/<login>"
    FakeHttpServer Ffz;    // "/v1/set/global", "/v1/room/id/<id>"
    FakeHttpServer Badges; // "/v1/badges/global/display", "/v1/badges/channels/<id>/display"

private:
    void RouteBttv();
    void RouteFfz();
    void RouteBadges();
    void Serve(FakeHttpServer& server, const QString& path, bool prefix, FakeHttpServer::Handler handler);

    struct ServedPath {
        FakeHttpServer* server;
        QString path;
        bool prefix;
    };

    QString fixturesDir_;
    QList<ServedPath> served_;
};

} // namespace CorvaneFakes
