/*
 * Checks how a notification becomes a toast and how the stored list of announced ids keeps it from
 * being shown twice. GenerateToastContent looks an id up in that list, adds it and shows the
 * toast, while PruneAnnounced cuts the list down to the ids still on the page. Shown toasts are
 * caught in memory by a recorder, except in the last test, which sends one over a private D-Bus
 * session.
 */
#include "ToastManager.h"

#include "ApplicationData.h"
#include "FakeNotificationServer.h"
#include "RecordingToasts.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using CorvaneApi::GplData::Models::NotiAction;
using CorvaneApi::GplData::Models::NotiNode;
using Corvane::Shared::Settings;
namespace ToastManager = Corvane::Shared::ToastManager;

// Only the id and body are required, so a test spells out just the parts it is about.
NotiNode notification(QString id, QString body, QString bodyMd = {}, QString thumbnail = {}, QList<NotiAction> actions = {})
{
    NotiNode node;
    node.Id = std::move(id);
    node.Body = std::move(body);
    node.BodyMd = std::move(bodyMd);
    node.ThumbnailUrl = std::move(thumbnail);
    node.Actions = std::move(actions);
    return node;
}

NotiAction action(QString url)
{
    NotiAction result;
    result.Url = std::move(url);
    return result;
}

// An empty logo means that the toast must have neither a picture nor the round crop.
struct ToastCase {
    const char* name;
    NotiNode node;
    QString text;
    std::optional<QUrl> logo;
};

class ToastContentTest : public ::testing::TestWithParam<ToastCase> {};

TEST_P(ToastContentTest, BuildsTheToastOfANotification)
{
    // No notifier is involved: the content is built from the notification alone, and nothing is
    // recorded as announced.
    const Platform::ToastContent content = ToastManager::ToastContentOf(GetParam().node);
    ASSERT_EQ(content.Texts.size(), 1);
    EXPECT_EQ(content.Texts[0].Text, GetParam().text);
    EXPECT_EQ(content.Texts[0].HintStyle, QString());
    EXPECT_EQ(content.Launch, QString()) << "a notification toast only brings the program forward";
    EXPECT_EQ(content.AppLogo, GetParam().logo);
    // The round crop is requested exactly when there is a picture.
    EXPECT_EQ(content.CircleLogo, GetParam().logo.has_value());
    EXPECT_EQ(Platform::ToastContent::FromXml(content.GetXml()), content) << content.GetXml().toStdString();
}

// The last argument turns each case's name into its test name, so names must be unique and made of
// characters GoogleTest accepts. The first case shows that the Markdown text wins over the plain
// body and keeps its asterisks.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToastContentTest,
    ::testing::Values(
        ToastCase{"MarkdownBodyAndRoundLogo",
                  notification("n1", "streamer is live", "**streamer** is live", "https://cdn.example/s.png",
                               {action("https://www.example/streamer")}),
                  "**streamer** is live", QUrl("https://cdn.example/s.png")},
        ToastCase{"PlainBodyWhenNoMarkdown", notification("n2", "new video"), "new video", std::nullopt},
        // Where a notification leads plays no part in its toast.
        ToastCase{"FirstActionWithoutAddress",
                  notification("n3", "x <&> y", "", "", {action(""), action("https://www.example/")}), "x <&> y",
                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToastXmlTest, PayloadIsTheGenericToastSchema)
{
    // The plain body is empty, so the text in the XML can only come from the Markdown one.
    const Platform::ToastContent content =
        ToastManager::ToastContentOf(notification("n1", "", "a & b", "https://cdn.example/a.png"));
    EXPECT_EQ(content.GetXml().toStdString(),
              "<toast><visual><binding template=\"ToastGeneric\"><text>a &amp; b</text>"
              "<image placement=\"appLogoOverride\" src=\"https://cdn.example/a.png\" hint-crop=\"circle\"/>"
              "</binding></visual></toast>\n");
    EXPECT_THROW(Platform::ToastContent::FromXml("<tile/>"), std::invalid_argument);
    // Broken XML ends in the same exception as a wrong root, so a caller needs to catch only one
    // kind.
    EXPECT_THROW(Platform::ToastContent::FromXml("<toast><visual>"), std::invalid_argument);
}

class AnnouncedTest : public ::testing::Test {
protected:
    // The list outlives the test on disk; an id left in it would suppress a toast expected here.
    void SetUp() override { Platform::ApplicationData::LocalSettings().Remove(Settings::NotiLsKey); }
    void TearDown() override { Platform::ApplicationData::LocalSettings().Remove(Settings::NotiLsKey); }

    // "(absent)" covers a missing entry and one that is not text, and cannot be mistaken for the
    // empty list "[]".
    static QString Stored() { return Settings::GetValueAs<QString>(Settings::NotiLsKey).value_or("(absent)"); }

    // GenerateToastContent is not handed a notifier; the recorder catches its toasts just by being
    // alive.
    RecordingToastNotifier toasts;
};

TEST_F(AnnouncedTest, ANotificationIsToastedOnceWhoeverRaisesIt)
{
    ToastManager::GenerateToastContent(notification("n1", "one"));
    ToastManager::GenerateToastContent(notification("n2", "two"));
    // The id decides, not the text: n1 is not shown again although its body has changed.
    ToastManager::GenerateToastContent(notification("n1", "one again"));
    ASSERT_EQ(toasts.Shown.size(), 2);
    EXPECT_EQ(toasts.Shown[1].Texts[0].Text, "two");
    EXPECT_EQ(Stored(), R"(["n1","n2"])");
    EXPECT_EQ(ToastManager::Announced(), (QStringList{"n1", "n2"}));
}

TEST_F(AnnouncedTest, AnUnreadableListCountsAsEmptyAndIsWrittenAnew)
{
    // Invalid JSON, an array of numbers, an object in place of an array, and a setting that is not
    // text.
    for (const Corvane::Shared::SettingValue& damaged :
         {Corvane::Shared::SettingValue(QStringLiteral("not json")), Corvane::Shared::SettingValue(QStringLiteral("[1,2]")),
          Corvane::Shared::SettingValue(QStringLiteral("{\"n1\":1}")), Corvane::Shared::SettingValue(qint32(7))}) {
        Settings::SetValue(Settings::NotiLsKey, damaged);
        EXPECT_TRUE(ToastManager::Announced().isEmpty());
        // The recorder is shared by all rounds of the loop, so it is emptied before counting.
        toasts.Shown.clear();
        ToastManager::GenerateToastContent(notification("n1", "one"));
        EXPECT_EQ(toasts.Shown.size(), 1);
        EXPECT_EQ(Stored(), R"(["n1"])");

        // Damaged once more, because the toast above has just written a good list.
        Settings::SetValue(Settings::NotiLsKey, damaged);
        ToastManager::PruneAnnounced({"n1"});
        // Pruning only removes: n1 is on the page but was not in the readable list, so it is not
        // added.
        EXPECT_EQ(Stored(), "[]");
    }
}

TEST_F(AnnouncedTest, PruningKeepsOnlyTheIdsStillOnThePage)
{
    Settings::SetValue(Settings::NotiLsKey, QStringLiteral(R"(["old","n2","n3"])"));
    // "old" goes because the page no longer has it, and n9 is not added because it was never
    // announced. The rest keep the order of the stored list, n2 before n3, not that of the page.
    ToastManager::PruneAnnounced({"n3", "n2", "n9"});
    EXPECT_EQ(Stored(), R"(["n2","n3"])");
}

TEST_F(AnnouncedTest, AListThatCannotBeWrittenShowsNothingAndDoesNotFail)
{
    // A file where the data folder should be refuses every write, even to root.
    const QString folder = QFileInfo(Platform::ApplicationData::LocalSettings().FilePath()).path();
    // The folder is only moved aside, so its content can be put back at the end.
    ASSERT_TRUE(QDir().rename(folder, folder + ".aside"));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NO_THROW(ToastManager::GenerateToastContent(notification("n1", "one")));
    // The id must be stored before the toast is shown. Shown without a record, the same
    // notification would come up again each time.
    EXPECT_TRUE(toasts.Shown.isEmpty());
    // The lower-level call reports the failed write, whereas GenerateToastContent keeps it to
    // itself.
    EXPECT_THROW(ToastManager::RecordAnnounced("n1"), Platform::StorageError);
    // The file must go first, since the folder cannot be renamed onto a name that is still taken.
    ASSERT_TRUE(blocker.remove());
    ASSERT_TRUE(QDir().rename(folder + ".aside", folder));
}

TEST(ToastManagerBusTest, NotificationToastReachesTheServerAsPlainText)
{
    using CorvaneFakes::FakeNotificationServer;
    using CorvaneFakes::PrivateSessionBus;
    if (!PrivateSessionBus::Available())
        GTEST_SKIP() << "dbus-daemon is not installed, so there is no private bus to show toasts on";
    PrivateSessionBus bus;
    // The server claims to support markup in bodies, so a toast that used the body could have its
    // tags interpreted.
    FakeNotificationServer server(bus.Connect("toast-server"), {"body", "body-markup"});
    Platform::ToastNotifier notifier(bus.Connect("toast-program"));

    notifier.Show(ToastManager::ToastContentOf(notification("n1", "a <b>b</b>", "a & <i>b</i>")));
    ASSERT_TRUE(server.WaitForNotifications(1));
    const auto shown = server.Received().value(0);
    // The only text becomes the summary, which the protocol treats as plain text, so the tags
    // arrive as written and the body stays empty.
    EXPECT_EQ(shown.summary, "a & <i>b</i>");
    EXPECT_EQ(shown.body, "");
    EXPECT_FALSE(FakeNotificationServer::ImageOf(shown.hints));
}

} // namespace
