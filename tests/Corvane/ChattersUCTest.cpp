/*
 * Checks how a channel's chatters are grouped by role and filtered by name, and how the control
 * that shows them decides when to fetch. The role tests feed JSON straight into ChattersUC's
 * functions. The control tests set a login, run ChattersUC_Loaded() to its end and read the shown
 * groups and the number of requests. Reloading depends on TaskClock, which the fixture makes
 * virtual so that seconds can be skipped instead of waited for.
 */
#include "Config/AppConfig.h"
#include "FakeHttpServer.h"
#include "Helpers/TaskClock.h"
#include "TestEnvironment.h"
#include "UserControls/Chat/ChattersUC.h"
#include "ViewModels/ChatterVM.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace std::chrono_literals;
using Corvane::ChattersUC;
using Corvane::ChatterVM;
using Corvane::GroupList;
using Corvane::TaskClock;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using json = nlohmann::ordered_json;

// "Title: a, b" per group.
QStringList Describe(const QList<GroupList>& groups)
{
    QStringList out;
    for (const GroupList& group : groups) {
        QStringList names;
        // Relies on the items of a group being ChatterVM objects, since the name is read directly
        // from the result of the cast.
        for (const auto& item : group.Items)
            names << std::dynamic_pointer_cast<ChatterVM>(item)->Data;
        out << group.Title + QStringLiteral(": ") + names.join(QStringLiteral(", "));
    }
    return out;
}

// Wraps the role lists in the "chatters" object of a service reply, so a test row needs to spell
// out only the roles.
CorvaneApi::GplData::ChattersResponse Reply(const json& chatters)
{
    return CorvaneApi::Json::FromJson<CorvaneApi::GplData::ChattersResponse>(json { { "chatters", chatters } });
}

TEST(ChattersRoles, GroupsInTheRoleOrderWithTheirTitles)
{
    struct Row {
        const char* name;
        json chatters;
        QStringList groups;
    };
    // The first row lists the roles in a different order from the expected one, and ordered_json
    // keeps it, so the result cannot simply mirror the input. A role with an empty array gets no
    // group, and a reply without roles gives no groups.
    const Row rows[] = {
        { "every role",
            { { "viewers", { "v1", "v2" } }, { "vips", { "vip" } }, { "global_mods", { "gm" } }, { "moderators", { "m" } },
                { "staff", { "s" } }, { "admins", { "a" } }, { "broadcaster", { "b" } } },
            { "Broadcaster: b", "Admins: a", "Staffs: s", "Moderators: m", "Global Moderators: gm", "VIPs: vip",
                "Users: v1, v2" } },
        { "viewers only", { { "viewers", { "v1" } }, { "moderators", json::array() } }, { "Users: v1" } },
        { "nobody", json::object(), {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Describe(ChattersUC::RoleGroups(Reply(row.chatters))), row.groups);
    }
}

TEST(ChattersRoles, TheFilterKeepsMatchingNamesInAnyRole)
{
    const auto groups = ChattersUC::RoleGroups(Reply({ { "broadcaster", { "modest_streamer" } },
        { "moderators", { "ModOne", "helper" } }, { "viewers", { "viewer", "xmodx" } } }));
    struct Row {
        const char* query;
        QStringList groups;
    };
    // Matching ignores case and accepts any part of a name: "Mod" finds "modest_streamer",
    // "ModOne" and "xmodx". A group left without names disappears, and an empty query keeps
    // everything.
    const Row rows[] = {
        { "Mod", { "Broadcaster: modest_streamer", "Moderators: ModOne", "Users: xmodx" } },
        { "help", { "Moderators: helper" } },
        { "nobody", {} },
        { "", { "Broadcaster: modest_streamer", "Moderators: ModOne, helper", "Users: viewer, xmodx" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.query);
        EXPECT_EQ(Describe(ChattersUC::Filter(groups, QString::fromUtf8(row.query))), row.groups);
    }
}

// The control against a stand-in chatters service that lists "<login>_viewer" for each login.
class ChattersUCTest : public ::testing::Test {
protected:
    ChattersUCTest()
    {
        // The control is a member and already exists at this point, so it has to look the root up
        // when it fetches, not when it is constructed.
        Corvane::Shared::AppConfig::Override({ { "service", { { "chattersRoot", server.BaseUrl().toString().toStdString() } } } });
        server.RoutePrefix("GET", QStringLiteral("/group/user/"), [this](const RecordedRequest& request) {
            // Split at the slashes, the path starts with an empty section 0, then "group" and
            // "user", which makes the login section 3.
            const QString login = request.path.section(u'/', 3, 3);
            // Counted before the failure check, so refused requests are included in the numbers
            // the tests compare.
            ++requests[login];
            if (failing)
                return FakeResponse::Text("down", 503);
            const json body = { { "chatter_count", 1 }, { "chatters", { { "viewers", { (login + "_viewer").toStdString() } } } } };
            // A login with no entry in delays gets 0 and is answered without delay.
            return FakeResponse::Json(QByteArray::fromStdString(body.dump())).Delayed(delays.value(login));
        });
        TaskClock::Instance().SetVirtual(true);
    }
    ~ChattersUCTest() override
    {
        // The clock and the configuration are shared by the whole process, so both are put back
        // for the tests that follow.
        TaskClock::Instance().SetVirtual(false);
        Corvane::Shared::AppConfig::ClearOverride();
    }

    void Show() { CorvaneTest::Run(list.ChattersUC_Loaded()); }

    CorvaneFakes::FakeHttpServer server;
    QHash<QString, int> requests;
    QHash<QString, int> delays;
    bool failing = false;
    ChattersUC list;
};

TEST_F(ChattersUCTest, TheSameChannelReloadsOnlyFiveSecondsAfterThePreviousShowing)
{
    list.SetChannelLogin(QStringLiteral("alpha"));
    Show();
    EXPECT_EQ(Describe(list.ShownGroups()), QStringList({ "Users: alpha_viewer" }));
    EXPECT_FALSE(list.IsLoading());
    // Exactly 5000 ms is not yet enough for a reload. The showing at that moment restarts the
    // window, so 4000 ms later, 9000 ms after the load, there is still no second request. Only
    // 5001 ms after the latest showing is one made.
    TaskClock::Instance().Advance(5000ms);
    Show();
    TaskClock::Instance().Advance(4000ms);
    Show();
    EXPECT_EQ(requests.value("alpha"), 1) << "each showing starts the window again";
    TaskClock::Instance().Advance(5001ms);
    Show();
    EXPECT_EQ(requests.value("alpha"), 2);

    // Another channel loads at once.
    list.SetChannelLogin(QStringLiteral("beta"));
    Show();
    EXPECT_EQ(requests.value("beta"), 1);
    EXPECT_EQ(Describe(list.ShownGroups()), QStringList({ "Users: beta_viewer" }));
}

TEST_F(ChattersUCTest, TheNewestLoadWins)
{
    delays["slow"] = 300;
    list.SetChannelLogin(QStringLiteral("slow"));
    // Kept without being run to its end, so that the load of "fast" completes first. When the
    // older one is finished afterwards, its result must be dropped.
    auto first = list.ChattersUC_Loaded();
    list.SetChannelLogin(QStringLiteral("fast"));
    Show();
    CorvaneTest::Run(std::move(first));
    EXPECT_EQ(Describe(list.ShownGroups()), QStringList({ "Users: fast_viewer" }));
}

TEST_F(ChattersUCTest, AFailedFetchStopsTheRingSaysSoAndIsTriedAgain)
{
    failing = true;
    list.SetChannelLogin(QStringLiteral("alpha"));
    Show();
    EXPECT_FALSE(list.IsLoading());
    EXPECT_FALSE(list.StatusText().isEmpty());
    // The clock is not advanced here: a failed load must not hold back the next showing for five
    // seconds as a successful one does.
    failing = false;
    Show();
    EXPECT_EQ(requests.value("alpha"), 2);
    EXPECT_TRUE(list.StatusText().isEmpty());
    EXPECT_EQ(Describe(list.ShownGroups()), QStringList({ "Users: alpha_viewer" }));
}

TEST_F(ChattersUCTest, NoChannelShowsAnEmptyListWithoutAsking)
{
    // No login has been set, so the control has nothing to ask for.
    Show();
    EXPECT_TRUE(list.ShownGroups().isEmpty());
    EXPECT_TRUE(requests.isEmpty());
}

} // namespace
