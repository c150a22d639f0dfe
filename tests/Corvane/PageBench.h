#pragma once

// A stand-in GraphQL service for the browsing pages' tests, with a frame to open the pages in.
// Every operation is answered by its name (a fixture of tests/fixtures/gql, a reply made by a
// handler, or a refusal); the next request of an operation can be held back until Release(),
// so a test can let a later request overtake it. The search index answers the tag searches.

#include "FakeGqlService.h"
#include "Frame.h"
#include "Page.h"
#include "ViewModels/ItemVM.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QSet>
#include <QString>

#include <QAbstractItemModel>

#include <functional>
#include <memory>

class PageBench {
public:
    using json = nlohmann::ordered_json;
    using Handler = std::function<json(const json& operation)>;

    PageBench();
    ~PageBench();

    void Answer(const QString& operation, const QString& fixture = {});
    void AnswerWith(const QString& operation, Handler handler);
    // Answers with the service's refusal ({"errors": [...]}), which fails the call.
    void Refuse(const QString& operation);
    // The next request of the operation is answered only on Release().
    void HoldNext(const QString& operation);
    void Release();

    // The variables of every request of the operation, in arrival order.
    QList<json> Variables(const QString& operation) const;
    json LastVariables(const QString& operation) const;
    int Count(const QString& operation) const;
    bool WaitForCount(const QString& operation, int count, int timeoutMs = 5000) const;
    // The search index's "params" of every tag search, in arrival order.
    QStringList TagSearches();

    json Fixture(const QString& name) const { return fake.LoadFixture(name); }

    // Opens a page in the frame and gives it.
    template <class T>
    T* Open(const QVariant& parameter = {})
    {
        frame.Navigate<T>(parameter);
        return qobject_cast<T*>(frame.Content());
    }

    // Stores a token that deciphers, so the program counts as signed in; SignOut removes it.
    static void SignIn();
    static void SignOut();

    CorvaneFakes::FakeGqlService fake;
    Platform::Frame frame;

private:
    struct State {
        QHash<QString, Handler> handlers;
        QSet<QString> holdNext;
        QList<json> operations;
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
};

// A reply of `fixture` whose first edge's node is changed by `edit` (to tell replies apart).
nlohmann::ordered_json EditedReply(const PageBench& bench, const QString& fixture,
                                   const std::function<void(nlohmann::ordered_json& firstNode)>& edit);

// The items a grid or list shows (its source's rows), and the broadcaster of its first stream.
QList<Corvane::ItemPtr> ItemsOf(QAbstractItemModel* source);
QString FirstStreamLogin(QAbstractItemModel* source);

// A page to leave to and come back from.
class ElsewherePage : public Platform::Page {
    Q_OBJECT
};
