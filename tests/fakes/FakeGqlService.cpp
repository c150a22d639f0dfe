/*
 * Answers named operations and search index queries on one local server with replies that a test
 * sets as JSON or by fixture name. Operation replies go to router_; index replies go to a table
 * that the index route reads when a request comes in. Every request is recorded by the server, so
 * a test can read back the exact bytes the client sent.
 */
#include "FakeGqlService.h"

#include <QCoreApplication>
#include <QFile>

#include <stdexcept>

namespace CorvaneFakes {

namespace {

using json = nlohmann::ordered_json;

const QString indexPath = QStringLiteral("/1/indexes/*/queries");

// Picks the reply by the index name of the first entry in "requests"; further entries are not
// looked at.
FakeResponse AnswerIndexQuery(const QHash<QString, json>& replies, const RecordedRequest& request)
{
    const json body = json::parse(request.body.constBegin(), request.body.constEnd(), nullptr, false);
    const json* name = nullptr;
    // The order matters: body is const, and reading a missing key of a const JSON object is
    // undefined, so each test guards the access after it.
    if (body.is_object() && body.contains("requests") && body["requests"].is_array() && !body["requests"].empty() &&
        body["requests"][0].is_object() && body["requests"][0].contains("indexName"))
        name = &body["requests"][0]["indexName"];
    if (!name || !name->is_string())
        return FakeResponse::Json(R"({"message":"Invalid request body","status":400})", 400);
    const auto reply = replies.find(QString::fromStdString(name->get<std::string>()));
    if (reply == replies.end())
        return FakeResponse::Json(R"({"message":"Index does not exist","status":404})", 404);
    return FakeResponse::Json(QByteArray::fromStdString(reply->dump()));
}

} // namespace

FakeGqlService::FakeGqlService(QString fixturesDir) : fixturesDir_(std::move(fixturesDir))
{
    // Copies the pointer and not the table, so replies added after construction are found as well.
    server_.Route("POST", indexPath, [replies = indexReplies_](const RecordedRequest& request) {
        return AnswerIndexQuery(*replies, request);
    });
}

FakeGqlService::~FakeGqlService()
{
    // Replies the client has let go are deleted later; delete them before the server goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

json FakeGqlService::ConfigPatch() const
{
    const std::string base = server_.BaseUrl().toString().toStdString();
    // Both settings lead to the same server, where the path alone tells the two kinds of request
    // apart.
    return {{"service", {{"gql", base + "/gql"}}}, {"search", {{"host", base}}}};
}

json FakeGqlService::LoadFixture(const QString& name) const
{
    const QString path = fixturesDir_ + QLatin1Char('/') + name + QStringLiteral(".json");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the fixture " + path.toStdString());
    const QByteArray text = file.readAll();
    // Parsing here makes a broken fixture fail while the test sets up its replies, not later as an
    // odd answer to the client.
    json reply = json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    if (reply.is_discarded())
        throw std::runtime_error("the fixture " + path.toStdString() + " is not JSON");
    return reply;
}

void FakeGqlService::AnswerFixture(const QString& operationName, const QString& fixture)
{
    // An empty fixture name stands for the operation's own name, so operation "Foo" reads
    // "Foo.json".
    AnswerJson(operationName, LoadFixture(fixture.isEmpty() ? operationName : fixture));
}

void FakeGqlService::AnswerJson(const QString& operationName, json reply)
{
    // The request is ignored and a copy is returned, so the reply serves any number of calls,
    // whatever their variables.
    router_.On(operationName, [reply = std::move(reply)](const json&) { return reply; });
}

void FakeGqlService::AnswerIndexFixture(const QString& indexName, const QString& fixture)
{
    // The default name has a prefix here: index "foo" reads "index-foo.json".
    AnswerIndexJson(indexName, LoadFixture(fixture.isEmpty() ? QStringLiteral("index-") + indexName : fixture));
}

void FakeGqlService::AnswerIndexJson(const QString& indexName, json reply)
{
    // Replaces an earlier reply for the same index, and the next query already gets the new one.
    indexReplies_->insert(indexName, std::move(reply));
}

QList<QByteArray> FakeGqlService::Bodies() const
{
    QList<QByteArray> bodies;
    // Covers all recorded requests, so index queries appear among the operations.
    for (const RecordedRequest& request : server_.Requests())
        bodies.append(request.body);
    return bodies;
}

QByteArray FakeGqlService::LastBody() const
{
    // The last request may be of either kind, so a test that mixes them must mind the order.
    return server_.LastRequest().body;
}

QByteArray FakeGqlService::LastTarget() const
{
    return server_.LastRequest().target;
}

} // namespace CorvaneFakes
