#pragma once

#include "FakeHttpServer.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

namespace CorvaneFakes {

// Answers GraphQL posts on one path of a FakeHttpServer by operation name. The body is one
// operation object or a JSON array of them (a batch); each goes to the handler registered for
// its name, and the answer has the same shape: one object, or an array in request order.
// The name is the member "operationName", or for an inline query without it, the name the
// query document gives itself ("query getClipStatus(...)"). An operation without a handler
// answers {"errors":[{"message":"unknown operation"}]}.
//
// The route shares its state with the router, so the router may go before the server does.
// A test that needs a different HTTP answer for the whole path routes the path itself.
class GraphQlRouter {
public:
    using Handler = std::function<nlohmann::ordered_json(const nlohmann::ordered_json& request)>;

    explicit GraphQlRouter(FakeHttpServer& server, const QString& path = QStringLiteral("/gql"));

    // Registers (or replaces) the handler of one operation name.
    void On(const QString& operationName, Handler handler);

    // Every operation object received, batches taken apart, in arrival order.
    QList<nlohmann::ordered_json> Operations() const;
    QStringList OperationNames() const;

    static QString OperationNameOf(const nlohmann::ordered_json& operation);

private:
    struct State {
        QHash<QString, Handler> handlers;
        QList<nlohmann::ordered_json> operations;
    };

    static FakeResponse Answer(const std::shared_ptr<State>& state, const RecordedRequest& request);
    static nlohmann::ordered_json AnswerOne(State& state, const nlohmann::ordered_json& operation);

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace CorvaneFakes
