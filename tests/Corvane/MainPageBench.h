#pragma once

#include "FakeChatServer.h"
#include "FakeEmoteServices.h"
#include "FakeGqlService.h"
#include "FakePubSubServer.h"
#include "FakeRestService.h"
#include "MainPage.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <memory>

// The stand-in services of everything the main page loads, the configuration pointed at them,
// the shell's browsing pages replaced by plain test pages, and the sign-in state.
class MainPageBench {
public:
    struct Friend {
        QString id;
        QString login;
        QString availability;
    };

    MainPageBench();
    ~MainPageBench();

    static void SignIn();
    static void SignOut();

    // The side pane's replies: `live` followed live channels, `recommended` recommended
    // channels and these friends.
    void AnswerSideLists(int live, int recommended, const QList<Friend>& friends);
    // How many operations of this name the GraphQL service received.
    int Count(const QString& operationName);

    // A new page in a window of the size given.
    std::unique_ptr<Corvane::MainPage> NewPage(int width = 1200);

    // Loads the signed-in state and waits until the page listens on its publish-subscribe
    // connection (the connection numbered `connection` of the stand-in).
    void LoadSignedIn(Corvane::MainPage& page, int connection = 0);

    // The texts of a list's rows, in order.
    static QStringList Rows(const QWidget& page, const QString& listName);

    CorvaneFakes::FakeGqlService gql;
    CorvaneFakes::FakeRestService rest { gql.Server() };
    CorvaneFakes::FakePubSubServer pubsub;
    // The player page's chat panel talks to these.
    CorvaneFakes::FakeChatServer chat;
    CorvaneFakes::FakeEmoteServices emotes;
};
