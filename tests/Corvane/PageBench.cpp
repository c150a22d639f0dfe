/*
 * Answers the pages' GraphQL requests from a table of handlers and records each operation, so a
 * test can set replies first and look at the variables afterwards. The server's route and the
 * bench work on one shared State: Answer(), AnswerWith(), Refuse() and HoldNext() write to it, the
 * route reads it and appends to it, and Variables() and the counting methods read the record. Free
 * functions at the end edit a fixture's reply and read items back from a model.
 */
#include "PageBench.h"

#include "Config/AppConfig.h"
#include "Encryptions/EncrytionsWithKey.h"
#include "TestEnvironment.h"
#include "TokenKey.h"
#include "WaitUntil.h"
#include "napis/Authentications.h"

#include "ApplicationData.h"
#include "Data/ItemList.h"
#include "ViewModels/StreamVM.h"

using Corvane::Shared::AppConfig;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::GraphQlRouter;
using CorvaneFakes::RecordedRequest;

PageBench::PageBench() : fake(CorvaneTest::FixturesDir("gql"))
{
    AppConfig::Override(fake.ConfigPatch());
    fake.AnswerIndexFixture("tag");
    Answer("TopTags");
    // The route keeps its own reference to the State, so the State lives as long as the route,
    // even once the bench has let go of _state, which is destroyed before the server.
    fake.Server().Route("POST", "/gql", [state = _state](const RecordedRequest& request) {
        // Parsing without exceptions: a malformed body gives a discarded value instead of throwing
        // inside the server's handler.
        const json body = json::parse(request.body.constBegin(), request.body.constEnd(), nullptr, false);
        const bool batch = body.is_array();
        json answers = json::array();
        bool hold = false;
        for (const json& operation : batch ? body : json::array({ body })) {
            state->operations.append(operation);
            const QString name = GraphQlRouter::OperationNameOf(operation);
            // The removal stands before the || so that it runs for each operation. If a batch
            // holds A and B, both marked, the other order would leave B's mark behind to hold a
            // later request.
            hold = state->holdNext.remove(name) || hold;
            const auto handler = state->handlers.constFind(name);
            answers.push_back(handler != state->handlers.cend()
                                  ? (*handler)(operation)
                                  : json { { "errors", { { { "message", "unknown operation" } } } } });
        }
        // A batch is answered by an array in request order, a single operation by a bare object.
        // The reply is complete before it is held, so a handler changed before Release() does not
        // affect it, and one marked operation delays its whole batch.
        FakeResponse response = FakeResponse::Json(QByteArray::fromStdString((batch ? answers : answers[0]).dump()));
        if (hold)
            response.Held();
        return response;
    });
}

// The override and the stored token belong to the whole process, so they are undone here and do
// not carry over to the next test.
PageBench::~PageBench()
{
    AppConfig::ClearOverride();
    SignOut();
}

void PageBench::Answer(const QString& operation, const QString& fixture)
{
    // The fixture is read once, now, and each request gets a copy of it. With no fixture named,
    // the operation's own name is used.
    const json reply = fake.LoadFixture(fixture.isEmpty() ? operation : fixture);
    AnswerWith(operation, [reply](const json&) { return reply; });
}

void PageBench::AnswerWith(const QString& operation, Handler handler)
{
    // A later handler replaces the earlier one for that operation.
    _state->handlers.insert(operation, std::move(handler));
}

void PageBench::Refuse(const QString& operation)
{
    AnswerWith(operation, [](const json&) { return json { { "errors", { { { "message", "refused" } } } } }; });
}

void PageBench::HoldNext(const QString& operation)
{
    // A set, so marking an operation twice before its next request still holds only one.
    _state->holdNext.insert(operation);
}

void PageBench::Release()
{
    fake.Server().ReleaseHeld();
}

QList<PageBench::json> PageBench::Variables(const QString& operation) const
{
    QList<json> variables;
    for (const json& op : _state->operations) {
        // A request without variables still adds an empty object, which keeps Count() right.
        if (GraphQlRouter::OperationNameOf(op) == operation)
            variables.append(op.value("variables", json::object()));
    }
    return variables;
}

PageBench::json PageBench::LastVariables(const QString& operation) const
{
    const QList<json> all = Variables(operation);
    // Null means that the operation was not requested, as opposed to an empty object for a request
    // without variables.
    return all.isEmpty() ? json() : all.back();
}

int PageBench::Count(const QString& operation) const
{
    return static_cast<int>(Variables(operation).size());
}

bool PageBench::WaitForCount(const QString& operation, int count, int timeoutMs) const
{
    return CorvaneFakes::WaitUntil([&] { return Count(operation) >= count; }, timeoutMs);
}

QStringList PageBench::TagSearches()
{
    QStringList params;
    for (const RecordedRequest& request : fake.Server().Requests()) {
        if (!request.path.startsWith(QStringLiteral("/1/indexes")))
            continue;
        const json body = json::parse(request.body.constBegin(), request.body.constEnd(), nullptr, false);
        // Takes only the first query of each index request; bodies of another shape are skipped.
        if (body.is_object() && body.contains("requests"))
            params << QString::fromStdString(body["requests"][0].value("params", ""));
    }
    return params;
}

void PageBench::SignIn()
{
    const auto cipher =
        Quillet::Encryptions::EncrytionsWithKey::Encrypt(QStringLiteral("page-test-token"), Corvane::Shared::TokenKey::Get(), true);
    Platform::ApplicationData::LocalSettings().Insert(CorvaneApi::napis::Authentications::auth_key, *cipher);
}

void PageBench::SignOut()
{
    CorvaneApi::napis::Authentications::RemoveKey(CorvaneApi::napis::Authentications::auth_key);
}

nlohmann::ordered_json EditedReply(const PageBench& bench, const QString& fixture,
                                   const std::function<void(nlohmann::ordered_json& firstNode)>& edit)
{
    // A copy, so the edit does not reach the fixture. If no filled "edges" array is found, it is
    // returned unchanged.
    nlohmann::ordered_json reply = bench.Fixture(fixture);
    // The list sits somewhere under data: the first "edges" array found holds the node.
    std::function<bool(nlohmann::ordered_json&)> find = [&](nlohmann::ordered_json& value) {
        if (!value.is_object())
            return false;
        if (auto edges = value.find("edges"); edges != value.end() && edges->is_array() && !edges->empty()) {
            edit((*edges)[0]["node"]);
            return true;
        }
        // Searches depth first in the document's order and passes over arrays, so an empty "edges"
        // does not end the search. The first match does, and lists nested in its node stay
        // untouched.
        for (auto& [key, member] : value.items()) {
            if (find(member))
                return true;
        }
        return false;
    };
    find(reply["data"]);
    return reply;
}

QList<Corvane::ItemPtr> ItemsOf(QAbstractItemModel* source)
{
    QList<Corvane::ItemPtr> items;
    // A null source gives an empty list, as does one without rows.
    for (int row = 0; source && row < source->rowCount(); ++row)
        items << source->index(row, 0).data(Corvane::ItemList::ItemRole).value<Corvane::ItemPtr>();
    return items;
}

QString FirstStreamLogin(QAbstractItemModel* source)
{
    const auto items = ItemsOf(source);
    const auto stream = items.isEmpty() ? nullptr : std::dynamic_pointer_cast<Corvane::StreamVM>(items.front());
    // Empty when there are no rows, when the first item is not a stream or when it has no data.
    return stream && stream->Data ? stream->Data->BroadcasterLogin : QString();
}
