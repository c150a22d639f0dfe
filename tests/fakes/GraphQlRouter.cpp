/*
 * Takes a POST body apart into GraphQL operations and answers each through the handler registered
 * for its name. Answer parses the body and checks its shape, and AnswerOne logs an operation,
 * finds its handler and returns that handler's JSON. Handlers and log sit in one shared State, so
 * a handler added with On serves later requests without a new route. An unknown operation is an
 * error inside a 200 answer; a body of the wrong shape gets a 400.
 */
#include "GraphQlRouter.h"

#include <QRegularExpression>

namespace CorvaneFakes {

namespace {

FakeResponse InvalidBody(const QByteArray& why)
{
    // The innermost braces make the object and the next pair the array around it, giving
    // {"errors":[{"message":"..."}]}. With one pair fewer, "errors" would be a plain object.
    const nlohmann::ordered_json error = {{"errors", {{{"message", why.toStdString()}}}}};
    return FakeResponse::Json(QByteArray::fromStdString(error.dump()), 400);
}

} // namespace

GraphQlRouter::GraphQlRouter(FakeHttpServer& server, const QString& path)
{
    server.Route("POST", path, [state = state_](const RecordedRequest& request) {
        return Answer(state, request);
    });
}

void GraphQlRouter::On(const QString& operationName, Handler handler)
{
    state_->handlers.insert(operationName, std::move(handler));
}

QList<nlohmann::ordered_json> GraphQlRouter::Operations() const
{
    return state_->operations;
}

QStringList GraphQlRouter::OperationNames() const
{
    QStringList names;
    for (const nlohmann::ordered_json& operation : state_->operations)
        names.append(OperationNameOf(operation));
    return names;
}

QString GraphQlRouter::OperationNameOf(const nlohmann::ordered_json& operation)
{
    if (!operation.is_object())
        return {};
    const auto name = operation.find("operationName");
    // A name that is null or not a string counts as missing, and the query text is tried instead.
    if (name != operation.end() && name->is_string())
        return QString::fromStdString(name->get<std::string>());
    const auto query = operation.find("query");
    if (query == operation.end() || !query->is_string())
        return {};
    // Anchored at the start of the document: "query getUser($id: ID!) {...}" gives getUser, while
    // "{ user { id } }" and "query { user }" give no name.
    static const QRegularExpression named(
        QStringLiteral(R"(^\s*(?:query|mutation|subscription)\s+([_A-Za-z][_0-9A-Za-z]*))"));
    const QRegularExpressionMatch match = named.match(QString::fromStdString(query->get<std::string>()));
    return match.hasMatch() ? match.captured(1) : QString();
}

FakeResponse GraphQlRouter::Answer(const std::shared_ptr<State>& state, const RecordedRequest& request)
{
    const nlohmann::ordered_json body = nlohmann::ordered_json::parse(
        request.body.constBegin(), request.body.constEnd(), nullptr, false);
    if (body.is_discarded())
        return InvalidBody("request body is not JSON");
    if (body.is_object())
        return FakeResponse::Json(QByteArray::fromStdString(AnswerOne(*state, body).dump()));
    if (!body.is_array())
        return InvalidBody("request body is neither an operation nor a batch");
    // The whole batch is checked before any of it runs, so a bad third element leaves no log entry
    // and no handler call for the first two.
    for (const nlohmann::ordered_json& operation : body) {
        if (!operation.is_object())
            return InvalidBody("batch element is not an operation");
    }
    // Made an array explicitly, so that an empty batch answers [] and not null.
    nlohmann::ordered_json answers = nlohmann::ordered_json::array();
    for (const nlohmann::ordered_json& operation : body)
        answers.push_back(AnswerOne(*state, operation));
    return FakeResponse::Json(QByteArray::fromStdString(answers.dump()));
}

nlohmann::ordered_json GraphQlRouter::AnswerOne(State& state, const nlohmann::ordered_json& operation)
{
    // Logged before the lookup, so operations without a handler show up in Operations too.
    state.operations.append(operation);
    // A copy, so the handler may register others while it runs.
    const Handler handler = state.handlers.value(OperationNameOf(operation));
    // A missing name gives an empty function, and calling that would throw.
    if (!handler)
        return {{"errors", {{{"message", "unknown operation"}}}}};
    return handler(operation);
}

} // namespace CorvaneFakes
