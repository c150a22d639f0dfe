/*
 * Pushes pub/sub messages to a signed-in main page and checks what they change: the online
 * friends, the whisper event, the unread badge, the desktop toasts and the notification panel.
 * MainPagePubSub owns the page and its services and addresses messages to the signed-in user.
 * Handling is asynchronous, so tests follow a push with a badge update or poll for its effect
 * before they compare. The presence cases come from JSON files, each holding a message and the
 * rows it should leave.
 */
#include "MainPageBench.h"

#include "Data/Global.h"
#include "FakeNotificationServer.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "Data/MyCollection.h"
#include "UserControls/NotificationUC.h"
#include "ViewModels/NotificationVM.h"
#include "WaitUntil.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using Corvane::MainPage;
using CorvaneFakes::WaitUntil;
using json = nlohmann::ordered_json;

const QString UserId = CorvaneFakes::FakeRestService::UserId;

class MainPagePubSub {
public:
    // The side list answers are set before the page loads, since loading is what fills the lists.
    // One friend is online and one offline, so the online list starts with delta alone.
    MainPagePubSub()
    {
        bench.AnswerSideLists(0, 0, { { "601", "delta", "ONLINE" }, { "602", "echo", "OFFLINE" } });
        page = bench.NewPage();
        bench.LoadSignedIn(*page);
    }

    void Push(const QString& topic, const json& message)
    {
        // A JSON string is sent as its bare text, because dump() would wrap it in quotes and
        // escape it. That lets a fixture send a payload that is not valid JSON at all. Anything
        // else is serialised.
        bench.pubsub.PushMessage(topic + QLatin1Char('.') + UserId,
            QString::fromStdString(message.is_string() ? message.get<std::string>() : message.dump()));
    }

    // Messages are handled in order, so once a later badge update shows, the earlier message
    // has been handled too.
    bool Settle(int count)
    {
        // The count doubles as the marker to wait for: Settle(150) is true once the label reads
        // exactly "150", and false if that has not happened within 5000 ms.
        Push(QStringLiteral("onsite-notifications"),
            { { "type", "update-summary" }, { "data", { { "summary", { { "unseen_view_count", count } } } } } });
        return WaitUntil([&] { return BadgeText() == QString::number(count); }, 5000);
    }

    QString BadgeText() const { return page->findChild<QLabel*>(QStringLiteral("NotiUnreadText"))->text(); }
    bool BadgeShown() const
    {
        // The fixture never shows the page, so isVisible() would be false whatever the badge's
        // state. isVisibleTo() tells whether the badge would appear if the page were shown.
        return page->findChild<QWidget*>(QStringLiteral("NotiUnreadCountBorder"))->isVisibleTo(page.get());
    }
    Corvane::NotificationUC* Notifications() const
    {
        return page->findChild<Corvane::NotificationUC*>(QStringLiteral("NotiUC"));
    }

    // Declared before the page so that it is destroyed after it: the page goes first, while the
    // services it talks to still exist.
    MainPageBench bench;
    std::unique_ptr<MainPage> page;
};

// Runs when the tests are registered, before any of them starts. Sorting by name keeps the order
// of cases stable, and a new JSON file in the folder becomes a case without a code change. A
// missing folder gives an empty list.
std::vector<std::string> PresenceCases()
{
    std::vector<std::string> names;
    for (const QString& name : QDir(CorvaneTest::FixturesDir(QStringLiteral("mainpage/presence")))
                                   .entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

class MainPagePresenceTest : public ::testing::TestWithParam<std::string> { };

// The starting rows are asserted first, so a fixture whose message changes nothing is still
// compared with a known state. For such a message, polling the rows would prove nothing, as they
// are right from the start; settling on the badge first shows that the message was handled.
TEST_P(MainPagePresenceTest, UpdatesTheOnlineFriends)
{
    const QDir cases(CorvaneTest::FixturesDir(QStringLiteral("mainpage/presence")));
    QFile file(cases.filePath(QString::fromStdString(GetParam())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const json fixture = json::parse(file.readAll().toStdString());
    MainPagePubSub subject;
    ASSERT_EQ(MainPageBench::Rows(*subject.page, "OnlineFriendsLV"), QStringList { "DELTA\nONLINE" });

    subject.Push(QStringLiteral("presence"), fixture.at("message"));
    ASSERT_TRUE(subject.Settle(1));
    QStringList rows;
    for (const auto& row : fixture.at("rows"))
        rows << QString::fromStdString(row.get<std::string>());
    EXPECT_EQ(MainPageBench::Rows(*subject.page, "OnlineFriendsLV"), rows);
}

// Test names may hold only letters, digits and underscores. chopped(5) drops ".json" and dashes
// become underscores, so "a-b.json" is reported as "a_b". Two files that differ only in dash and
// underscore would clash.
INSTANTIATE_TEST_SUITE_P(Fixtures, MainPagePresenceTest, ::testing::ValuesIn(PresenceCases()), [](const auto& info) {
    const QString name = QString::fromStdString(info.param).chopped(5);
    return QString(name).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
});

TEST(MainPageWhispersTest, AReceivedWhisperIsAnnouncedAndAThreadMessageIsNot)
{
    MainPagePubSub subject;
    QList<json> announced;
    auto connection = QObject::connect(
        &Corvane::Global::Events(), &Corvane::Global::WhisperReceived, [&](const json& data) { announced << data; });
    // The thread message goes first. Were it announced, it would already be in the list when the
    // whisper arrives, and the size check below would find two entries instead of one.
    subject.Push(QStringLiteral("whispers"), { { "type", "thread" }, { "data_object", { { "id", "1_2" } } } });
    subject.Push(
        QStringLiteral("whispers"), { { "type", "whisper_received" }, { "data_object", { { "body", "hello" } } } });
    const bool arrived = WaitUntil([&] { return !announced.isEmpty(); }, 5000);
    ASSERT_TRUE(subject.Settle(1));
    QObject::disconnect(connection);
    ASSERT_TRUE(arrived);
    ASSERT_EQ(announced.size(), 1);
    // The event carries only the content of data_object, without the type that surrounds it in the
    // message.
    EXPECT_EQ(announced[0], (json { { "body", "hello" } }));
}

TEST(MainPageNotificationsTest, SummaryShowsTheCountWithoutACap)
{
    MainPagePubSub subject;
    // Cleared by hand so that the true expected below can only have been set after this point, by
    // the pushed summary.
    subject.Notifications()->HasNewNotis = false;
    ASSERT_TRUE(subject.Settle(150));
    EXPECT_TRUE(subject.BadgeShown());
    EXPECT_TRUE(subject.Notifications()->HasNewNotis);

    // A count of zero hides the badge, so this waits on its visibility and not on its text.
    subject.Push(QStringLiteral("onsite-notifications"),
        { { "type", "update-summary" }, { "data", { { "summary", { { "unseen_view_count", 0 } } } } } });
    EXPECT_TRUE(WaitUntil([&] { return !subject.BadgeShown(); }, 5000));
}

TEST(MainPageNotificationsTest, ANewNotificationRaisesItsToastAndUpdatesTheBadge)
{
    if (!CorvaneFakes::PrivateSessionBus::Available())
        GTEST_SKIP() << "dbus-daemon is not installed, so there is no private bus to show toasts on";
    const QString address = QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    // The toast server gets a bus connection of its own, under its own name, so it is a separate
    // peer from the code that sends the toasts. It exists before the page, ready for the first
    // one.
    CorvaneFakes::FakeNotificationServer toasts(
        QDBusConnection::connectToBus(address, QStringLiteral("toast-server")), { QStringLiteral("body") });
    // The setting holds the ids already announced, as a JSON array. It is emptied first because an
    // "n-1" left in it would keep the first toast from appearing.
    Corvane::Shared::Settings::SetValue(Corvane::Shared::Settings::NotiLsKey, QStringLiteral("[]"));
    MainPagePubSub subject;
    // body and body_md differ on purpose: the check on the toast's summary shows that it is taken
    // from body_md, asterisks included.
    const json notification = { { "id", "n-1" }, { "type", "live" }, { "body", "Gamma is live" },
        { "body_md", "**Gamma** is live" }, { "isRead", false },
        { "actions", { { { "id", "a1" }, { "url", "https://www.example/gamma" } } } } };
    subject.Push(QStringLiteral("onsite-notifications"),
        { { "type", "create-notification" },
            { "data", { { "notification", notification }, { "summary", { { "unseen_view_count", 4 } } } } } });
    ASSERT_TRUE(toasts.WaitForNotifications(1));
    EXPECT_EQ(toasts.Received().value(0).summary, QStringLiteral("**Gamma** is live"));
    EXPECT_TRUE(WaitUntil([&] { return subject.BadgeText() == QStringLiteral("4"); }, 5000));

    // Without a summary the toast still comes; the badge stays as it was.
    json second = notification;
    second["id"] = "n-2";
    second["body_md"] = "**Delta** is live";
    subject.Push(QStringLiteral("onsite-notifications"),
        { { "type", "create-notification" }, { "data", { { "notification", second } } } });
    // The number is a running total since the server started, so 2 means the first toast and this
    // one.
    ASSERT_TRUE(toasts.WaitForNotifications(2));
    ASSERT_TRUE(subject.Settle(5));

    // A notification already announced, here or by the background task, is not toasted again.
    subject.Push(QStringLiteral("onsite-notifications"),
        { { "type", "create-notification" }, { "data", { { "notification", notification } } } });
    ASSERT_TRUE(subject.Settle(5));
    // A negative check: a third toast gets 300 ms to turn up, and the wait is expected to run out.
    EXPECT_FALSE(toasts.WaitForNotifications(3, 300));
    // Ids are stored in the order they were announced, and the repeated n-1 is not added a second
    // time.
    EXPECT_EQ(Corvane::Shared::Settings::GetValueAs<QString>(Corvane::Shared::Settings::NotiLsKey),
        QStringLiteral(R"(["n-1","n-2"])"));
}

TEST(MainPageNotificationsTest, ReadDeleteAndUpdateReachTheNotificationPanel)
{
    MainPagePubSub subject;
    // Builds one edge of the list reply. The inner node has the same shape as a pushed
    // notification, so the update below reuses it through at("node").
    const auto node = [](const char* id, bool read) {
        return json { { "cursor", id },
            { "node", { { "id", id }, { "type", "live" }, { "body", std::string("body ") + id },
                          { "body_md", std::string("body ") + id }, { "isRead", read }, { "thumbnailURL", nullptr },
                          { "actions", json::array() }, { "__typename", "OnsiteNotification" } } } };
    };
    subject.bench.gql.AnswerJson(QStringLiteral("OnsiteNotifications_ListNotifications"),
        { { "data",
            { { "currentUser",
                { { "id", "12345" },
                    { "notifications", { { "pageInfo", { { "hasNextPage", false } } },
                                           { "edges", { node("n-1", false), node("n-2", false) } } } } } } } } });
    Corvane::NotificationUC* panel = subject.Notifications();
    // The panel must be loaded before the pushes, so that they act on known rows. Its item list is
    // checked for null before the rows are read.
    CorvaneTest::Run(panel->LoadData());
    ASSERT_NE(panel->Items(), nullptr);
    // Turns each row into its id, with " read" added when it is marked read, so that order,
    // presence and read state fit in one comparison.
    const auto rows = [panel] {
        QStringList ids;
        for (int row = 0; row < panel->Items()->Count(); ++row) {
            const auto item = std::dynamic_pointer_cast<Corvane::NotificationVM>(panel->Items()->At(row));
            ids << (item->Data->Id + (item->Data->IsRead ? QStringLiteral(" read") : QString()));
        }
        return ids;
    };
    ASSERT_EQ(rows(), (QStringList { "n-1", "n-2" }));

    // From n-1, n-2 the first push marks n-1 as read and the second removes n-2. The update names
    // n-3, which the panel does not hold, so it is added at the top, giving n-3, n-1 read. The
    // unknown type is there to show that it changes no row and does not stop the badge update
    // after it.
    subject.Push(QStringLiteral("onsite-notifications"),
        { { "type", "read-notifications" }, { "data", { { "notification_ids", { "n-1" } } } } });
    subject.Push(QStringLiteral("onsite-notifications"),
        { { "type", "delete-notification" }, { "data", { { "notification_id", "n-2" } } } });
    subject.Push(QStringLiteral("onsite-notifications"),
        { { "type", "update-notification" }, { "data", { { "notification", node("n-3", false).at("node") } } } });
    subject.Push(QStringLiteral("onsite-notifications"), { { "type", "unknown-kind" }, { "data", json::object() } });
    ASSERT_TRUE(subject.Settle(1));
    EXPECT_EQ(rows(), (QStringList { "n-3", "n-1 read" }));
}

} // namespace
