#pragma once

#include "PanelBench.h"

#include "GraphQlRouter.h"
#include "WaitUntil.h"
#include "napis/Authentications.h"

#include <QHash>
#include <QStringList>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <functional>

// The GraphQL and search-index stand-ins of the channel, following and friends pages. Each
// operation is answered by its handler; an answer the hold rule picks is kept back until
// ReleaseHeld(), so a test can let a reply arrive after the page has moved on.
class SocialService {
public:
    using json = nlohmann::ordered_json;
    using Handler = std::function<json(const json& operation)>;

    SocialService()
    {
        bench.gql.Server().Route("POST", "/gql", [this](const CorvaneFakes::RecordedRequest& request) {
            const json body = json::parse(request.body.toStdString());
            const json operations = body.is_array() ? body : json::array({ body });
            json answers = json::array();
            bool held = false;
            for (const json& operation : operations) {
                const QString name = CorvaneFakes::GraphQlRouter::OperationNameOf(operation);
                received.append(operation);
                held = held || (hold && hold(name, operation));
                const Handler handler = handlers.value(name);
                answers.push_back(handler ? handler(operation) : json{ { "errors", { { { "message", "unknown" } } } } });
            }
            KeepPicturesLocal(answers);
            auto answer = CorvaneFakes::FakeResponse::Json(
                QByteArray::fromStdString((body.is_array() ? answers : answers.at(0)).dump()));
            return held ? answer.Held() : answer;
        });
        bench.gql.Server().Route("POST", "/1/indexes/*/queries", [this](const CorvaneFakes::RecordedRequest& request) {
            const json body = json::parse(request.body.toStdString());
            const std::string params = body.at("requests").at(0).at("params");
            const QString text = QUrlQuery(QString::fromStdString(params)).queryItemValue(
                QStringLiteral("query"), QUrl::FullyDecoded);
            searches.append(text);
            auto answer = CorvaneFakes::FakeResponse::Json(QByteArray::fromStdString(searchAnswer(text).dump()));
            return holdSearch && holdSearch(text) ? answer.Held() : answer;
        });
    }

    // The fixtures name pictures on outside hosts; the tests fetch nothing from outside, so
    // every picture address in a reply is emptied before it is sent.
    static void KeepPicturesLocal(json& value)
    {
        if (value.is_array()) {
            for (json& item : value)
                KeepPicturesLocal(item);
            return;
        }
        if (!value.is_object())
            return;
        for (auto member = value.begin(); member != value.end(); ++member) {
            const QString key = QString::fromStdString(member.key()).toLower();
            const bool picture = key.contains("image") || key.contains("thumbnail") || key.contains("boxart") ||
                                 key.contains("preview") || key.contains("logo");
            if (picture && member->is_string())
                *member = "";
            else
                KeepPicturesLocal(*member);
        }
    }

    void Answer(const QString& name, json reply)
    {
        handlers[name] = [reply](const json&) { return reply; };
    }
    void Fixture(const QString& name, const QString& fixture = {})
    {
        Answer(name, bench.gql.LoadFixture(fixture.isEmpty() ? name : fixture));
    }
    void Refuse(const QString& name)
    {
        Answer(name, { { "errors", { { { "message", "service error" } } } } });
    }

    QList<json> Operations(const QString& name) const
    {
        QList<json> found;
        for (const json& operation : received) {
            if (CorvaneFakes::GraphQlRouter::OperationNameOf(operation) == name)
                found.append(operation);
        }
        return found;
    }
    int Count(const QString& name) const { return static_cast<int>(Operations(name).size()); }
    // Requests of a paged list's first page (the grids ask for further pages by themselves).
    int FirstPages(const QString& name) const
    {
        int count = 0;
        for (const json& operation : Operations(name)) {
            const auto& variables = operation.value("variables", json::object());
            count += !variables.contains("cursor") || variables.at("cursor").is_null();
        }
        return count;
    }

    bool WaitForCount(const QString& name, int count)
    {
        return CorvaneFakes::WaitUntil([&] { return Count(name) >= count; }, 5000);
    }

    void ReleaseHeld() { bench.gql.Server().ReleaseHeld(); }
    int HeldCount() { return bench.gql.Server().HeldCount(); }

    // Signs `token`'s viewer in or out and tells the program, as a sign-in or sign-out does.
    void SignIn(const QString& token = QStringLiteral("viewer-token"))
    {
        bench.StoreToken(token);
        emit CorvaneApi::napis::Authentications::Events().AuthChanged(true);
    }
    void SignOut()
    {
        PanelBench::SignOutLocally();
        emit CorvaneApi::napis::Authentications::Events().AuthChanged(false);
    }

    PanelBench bench;
    QHash<QString, Handler> handlers;
    std::function<bool(const QString& name, const json& operation)> hold;
    QList<json> received;

    std::function<json(const QString& text)> searchAnswer = [](const QString&) { return json{ { "results", json::array() } }; };
    std::function<bool(const QString& text)> holdSearch;
    QStringList searches;
};
