/*
 * Registers one handler per known GraphQL operation and one for the search index. An operation
 * first changes the sample data, then tells the listener, then fills its reply template, while a
 * search only reads. The handlers hold the sample data by reference, so it must outlive the
 * server, but they keep their own copies of the templates.
 */
#include "GqlRoutes.h"

#include "Mutations.h"

#include <QByteArray>
#include <QHash>

namespace CorvaneFakeService::GqlRoutes {

namespace {

using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;

Json ErrorReply(const std::string& message)
{
    return {{"errors", {{{"message", message}}}}, {"data", nullptr}};
}

// The pairs of a form-encoded text ("a=1&b=x+y"), decoded.
QHash<QString, QString> FormPairs(const QString& text)
{
    QHash<QString, QString> pairs;
    for (const QString& pair : text.split(u'&', Qt::SkipEmptyParts)) {
        // Everything after the first equals sign belongs to the value, so "a=b=c" gives "b=c".
        QByteArray value = pair.section(u'=', 1).toUtf8();
        // Must come before the percent decoding, or an encoded plus would turn into a blank:
        // "a%2Bb+c" has to give "a+b c".
        value.replace('+', ' ');
        pairs.insert(pair.section(u'=', 0, 0), QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return pairs;
}

FakeResponse AnswerIndex(const SampleData& data, const QHash<QString, Json>& indices, const RecordedRequest& request)
{
    // With exceptions turned off, a malformed body parses to a discarded value, which is not an
    // object and so ends in the 400 below.
    const Json body = Json::parse(request.body.constBegin(), request.body.constEnd(), nullptr, false);
    const Json* query = nullptr;
    // Only the first entry of the batch is answered.
    if (body.is_object() && body.contains("requests") && body["requests"].is_array() && !body["requests"].empty())
        query = &body["requests"][0];
    if (!query || !query->is_object() || !query->contains("indexName") || !(*query)["indexName"].is_string())
        return FakeResponse::Json(R"({"message":"Invalid request body","status":400})", 400);
    const auto index = indices.constFind(QString::fromStdString((*query)["indexName"].get<std::string>()));
    if (index == indices.cend())
        return FakeResponse::Json(R"({"message":"Index does not exist","status":404})", 404);
    const QString params = QString::fromStdString(query->value("params", std::string()));
    const Json variables = {{"query", FormPairs(params).value(QStringLiteral("query")).toStdString()},
                            {"params", params.toStdString()}};
    return FakeResponse::Json(QByteArray::fromStdString(data.Expand(*index, variables).dump()));
}

} // namespace

void Route(CorvaneFakes::FakeGqlService& gql, SampleData& data, Changed changed)
{
    for (const QString& name : data.OperationNames()) {
        gql.Router().On(name, [&data, name, changed, reply = *data.Operation(name)](const Json& operation) {
            try {
                const Json variables = operation.value("variables", Json::object());
                // The change comes before Expand so that the reply can show the new state. The
                // listener is called whatever Apply returned and has to judge the result itself,
                // and it reads the result before it is moved into Expand.
                Json result = Mutations::Apply(data, name, variables);
                if (changed)
                    changed(name, variables, result);
                return data.Expand(reply, variables, std::move(result));
            } catch (const std::exception& failure) {
                return ErrorReply(failure.what());
            }
        });
    }
    const QHash<QString, Json> indices{{QStringLiteral("tag"), data.Load(QStringLiteral("index/tag.json"))},
                                       {QStringLiteral("user"), data.Load(QStringLiteral("index/user.json"))}};
    gql.Server().Route("POST", QStringLiteral("/1/indexes/*/queries"), [&data, indices](const RecordedRequest& request) {
        return AnswerIndex(data, indices, request);
    });
}

} // namespace CorvaneFakeService::GqlRoutes
