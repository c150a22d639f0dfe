#pragma once

#include "FakeHttpServer.h"
#include "GraphQlRouter.h"

#include <nlohmann/json.hpp>

#include <QString>

namespace CorvaneFakes {

// The service's GraphQL endpoint ("/gql") and the hosted search index ("/1/indexes/*/queries")
// on one stand-in server, answering from reply fixtures. A fixture is one file
// <fixturesDir>/<name>.json holding the reply to one operation ({"data": ...}); by custom its
// name is the operation's name, with "-<variant>" for other replies of the same operation
// ("Shelves.json", "Shelves-errors-only.json"). Search-index fixtures are named
// "index-<indexName>[-variant].json" and hold the whole reply ({"results": [...]}).
//
//     FakeGqlService fake(CorvaneTest::FixturesDir("gql"));
//     AppConfig::Override(fake.ConfigPatch());
//     fake.AnswerFixture("TopTags");
//     (run the operation)
//     EXPECT_EQ(fake.LastBody(), R"([{"extensions":...}])");
//
// Every request is recorded by the server (Server().Requests()); an operation without an answer
// gets the router's {"errors":[{"message":"unknown operation"}]}.
class FakeGqlService {
public:
    explicit FakeGqlService(QString fixturesDir);
    ~FakeGqlService();

    FakeHttpServer& Server() { return server_; }
    GraphQlRouter& Router() { return router_; }

    // {"service": {"gql": ...}, "search": {"host": ...}} pointing at this server.
    nlohmann::ordered_json ConfigPatch() const;

    // Answers every request of the operation with the fixture (the operation's own name when none
    // is given). A fixture that cannot be read throws std::runtime_error here.
    void AnswerFixture(const QString& operationName, const QString& fixture = {});
    void AnswerJson(const QString& operationName, nlohmann::ordered_json reply);

    // Answers every query of the search index `indexName` with a fixture or a reply.
    void AnswerIndexFixture(const QString& indexName, const QString& fixture = {});
    void AnswerIndexJson(const QString& indexName, nlohmann::ordered_json reply);

    // The request bodies and raw request targets received, in order.
    QList<QByteArray> Bodies() const;
    QByteArray LastBody() const;
    QByteArray LastTarget() const;

    nlohmann::ordered_json LoadFixture(const QString& name) const;

private:
    QString fixturesDir_;
    FakeHttpServer server_;
    GraphQlRouter router_{server_};
    std::shared_ptr<QHash<QString, nlohmann::ordered_json>> indexReplies_ =
        std::make_shared<QHash<QString, nlohmann::ordered_json>>();
};

} // namespace CorvaneFakes
