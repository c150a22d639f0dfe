/*
 * Gives a test of the background task its whole surroundings: canned GraphQL answers, switches and
 * a token in the local settings, and recorders for what is shown. A test builds a bench, may sign
 * in, set the switches and replace the canned answers, then runs the code under test and reads
 * back Requests() and Toasts(). The configuration override, the local settings and the environment
 * belong to the whole process, so one bench has to be gone before the next is built.
 */
#pragma once

#include "RecordingToasts.h"

#include "Config/AppConfig.h"
#include "Encryptions/EncrytionsWithKey.h"
#include "FakeGqlService.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "TokenKey.h"
#include "napis/Authentications.h"

#include "ApplicationData.h"

#include <nlohmann/json.hpp>

#include <QStringList>

// The background task's surroundings: the GraphQL stand-in, a recording notifier and tile,
// fresh settings, nobody signed in.
class TaskBench {
public:
    using Json = nlohmann::ordered_json;

    // The members at the end of the class are already built when this body runs, so gql can hand
    // over its patch.
    TaskBench()
    {
        Corvane::Shared::AppConfig::Override(gql.ConfigPatch());
        for (const QString& key : {Settings::LiveTileKey, Settings::NotiKey, Settings::NotiStreamKey, Settings::NotiLsKey,
                                   CorvaneApi::napis::Authentications::auth_key})
            Platform::ApplicationData::LocalSettings().Remove(key);
        // Both queries have a well-formed answer from the start, so a test that cares about one
        // need not prepare the other.
        AnswerLive(0);
        AnswerNotifications(0, {});
    }

    ~TaskBench()
    {
        // The constructor does not set this variable; clearing it here lets a test set it without
        // passing it on to the next.
        qunsetenv("CORVANE_DEVICE_FAMILY");
        Corvane::Shared::AppConfig::ClearOverride();
    }

    using Settings = Corvane::Shared::Settings;

    // Call it after the bench is built, because the constructor removes auth_key.
    static void SignIn()
    {
        // The token is stored enciphered under TokenKey, never as plain text.
        const auto enciphered =
            Quillet::Encryptions::EncrytionsWithKey::Encrypt(QStringLiteral("viewer-token"), Corvane::Shared::TokenKey::Get(), true);
        Settings::SetValue(CorvaneApi::napis::Authentications::auth_key, *enciphered);
    }

    // Stores real bools, since a typed read finds nothing in a value of another kind. Until this
    // is called both keys are absent, which is not the same as false.
    static void Switches(bool tile, bool toasts)
    {
        Settings::SetValue(Settings::LiveTileKey, tile);
        Settings::SetValue(Settings::NotiKey, toasts);
    }

    // `count` followed channels live: ids "s1".., logins "ch1"..; channel 1 plays "Celeste".
    void AnswerLive(int count)
    {
        // Made an array explicitly, so that a count of 0 sends [] and not null.
        Json edges = Json::array();
        for (int i = 1; i <= count; ++i) {
            const std::string n = std::to_string(i);
            // nlohmann::json turns a list made wholly of string-and-value pairs into an object,
            // which is why the nesting reads like the reply. With a count of 2 the edges carry s1
            // with 10 viewers and s2 with 20.
            edges.push_back({{"cursor", "c" + n},
                             {"node",
                              {{"id", "u" + n},
                               {"login", "ch" + n},
                               {"displayName", "Channel " + n},
                               {"profileImageURL", "https://static-cdn.example/ch" + n + ".png"},
                               {"stream",
                                {{"id", "s" + n},
                                 {"title", "Title " + n},
                                 {"type", "live"},
                                 {"viewersCount", 10 * i},
                                 {"previewImageURL", "https://static-cdn.example/previews/ch" + n + ".jpg"},
                                 {"game", {{"id", "g" + n}, {"name", "celeste"}, {"displayName", "Celeste"}, {"__typename", "Game"}}},
                                 {"tags", nullptr},
                                 {"__typename", "Stream"}}},
                               {"__typename", "User"}}}});
        }
        gql.AnswerJson("FollowingLive_CurrentUser",
                       {{"data", {{"currentUser", {{"id", "100"}, {"followedLiveUsers", {{"edges", edges}}}}}}}});
    }

    // The read flag is independent of the unseen count, so a test can make the two disagree.
    struct Noti {
        std::string id;
        bool read;
    };

    // The summary's unseen count and the newest page of notifications, bodies "body <id>".
    void AnswerNotifications(qint64 unseen, const std::vector<Noti>& page)
    {
        // One summary goes into both replies, so the count is the same whichever query asks for
        // it.
        const Json summary{{"unseenCount", unseen}, {"lastSeenAt", "2020-05-08T20:00:00Z"}};
        gql.AnswerJson("OnsiteNotifications_Summary",
                       {{"data", {{"currentUser", {{"id", "100"}, {"notifications", {{"summary", summary}}}}}}}});
        Json edges = Json::array();
        for (const Noti& noti : page) {
            edges.push_back({{"cursor", noti.id},
                             {"node",
                              {{"id", noti.id},
                               {"body", "body " + noti.id},
                               {"body_md", nullptr},
                               {"isRead", noti.read},
                               {"thumbnailURL", nullptr},
                               {"actions", Json::array()}}}});
        }
        gql.AnswerJson("OnsiteNotifications_ListNotifications",
                       {{"data",
                         {{"currentUser",
                           {{"id", "100"},
                            {"notifications",
                             {{"summary", summary}, {"pageInfo", {{"hasNextPage", false}}}, {"edges", edges}}}}}}}});
    }

    // The GraphQL operations received, by name, in order.
    QStringList Requests() const
    {
        QStringList names;
        // The cast reaches the router from a const method; the loop only reads the operations.
        for (const auto& operation : const_cast<CorvaneFakes::FakeGqlService&>(gql).Router().Operations())
            names.append(CorvaneFakes::GraphQlRouter::OperationNameOf(operation));
        return names;
    }

    // The texts of the toasts shown, title first, lines joined by " | ".
    QStringList Toasts() const
    {
        // One entry per toast, so the size is the number of toasts; texts "A" and "B" give the
        // entry "A | B".
        QStringList shown;
        for (const auto& toast : toasts.Shown) {
            QStringList texts;
            for (const auto& text : toast.Texts)
                texts.append(text.Text);
            shown.append(texts.join(" | "));
        }
        return shown;
    }

    // Declared first and so destroyed last, after both recorders.
    CorvaneFakes::FakeGqlService gql{CorvaneTest::FixturesDir("gql")};
    RecordingToastNotifier toasts;
    RecordingTileUpdater tile;
};
