#include "ToastManager.h"

#include "FakeNotificationServer.h"

#include <gtest/gtest.h>

namespace {

using CorvaneApi::GplData::Models::NotiAction;
using CorvaneApi::GplData::Models::NotiNode;
using Corvane::Shared::ToastManager::ToastContentOf;

NotiNode notification(QString body, QString bodyMd, QString thumbnail, QList<NotiAction> actions)
{
    NotiNode node;
    node.Id = QStringLiteral("noti-1");
    node.Body = std::move(body);
    node.BodyMd = std::move(bodyMd);
    node.ThumbnailUrl = std::move(thumbnail);
    node.Actions = std::move(actions);
    return node;
}

NotiAction action(QString id, QString url)
{
    NotiAction result;
    result.Id = std::move(id);
    result.Url = std::move(url);
    return result;
}

const QList<NotiAction> watch{action("a1", "https://www.example/streamer")};

struct ToastCase {
    const char* name;
    NotiNode node;
    bool shown;
    QString text;
    std::optional<QUrl> logo;
};

class ToastContentTest : public ::testing::TestWithParam<ToastCase> {};

TEST_P(ToastContentTest, BuildsTheToastOfANotification)
{
    const auto content = ToastContentOf(GetParam().node);
    ASSERT_EQ(content.has_value(), GetParam().shown);
    if (!content)
        return;
    EXPECT_EQ(content->Texts, QStringList{GetParam().text});
    EXPECT_EQ(content->Launch, QString()) << "a notification toast only brings the program forward";
    EXPECT_EQ(content->AppLogo, GetParam().logo);
    if (content->AppLogo) {
        EXPECT_TRUE(content->CircleLogo);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToastContentTest,
    ::testing::Values(
        ToastCase{"MarkdownBodyAndRoundLogo",
                  notification("streamer is live", "**streamer** is live", "https://cdn.example/s.png", watch), true,
                  "**streamer** is live", QUrl("https://cdn.example/s.png")},
        ToastCase{"PlainBodyWhenNoMarkdown", notification("new video", "", "", watch), true, "new video",
                  std::nullopt},
        ToastCase{"NoActionsNoToast", notification("x", "x", "", {}), false, {}, std::nullopt},
        ToastCase{"FirstActionWithoutAddressNoToast",
                  notification("x", "x", "", {action("a0", ""), action("a1", "https://www.example/")}), false, {},
                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToastManagerTest, NotificationToastReachesTheServerAsPlainText)
{
    using CorvaneFakes::FakeNotificationServer;
    using CorvaneFakes::PrivateSessionBus;
    if (!PrivateSessionBus::Available())
        GTEST_SKIP() << "dbus-daemon is not installed, so there is no private bus to show toasts on";
    PrivateSessionBus bus;
    FakeNotificationServer server(bus.Connect("toast-server"), {"body", "body-markup"});
    Platform::ToastNotifier notifier(bus.Connect("toast-program"));

    notifier.Show(*ToastContentOf(notification("a <b>b</b>", "a & <i>b</i>", "", watch)));
    ASSERT_TRUE(server.WaitForNotifications(1));
    const auto shown = server.Received().value(0);
    EXPECT_EQ(shown.summary, "a & <i>b</i>");
    EXPECT_EQ(shown.body, "");
    EXPECT_FALSE(FakeNotificationServer::ImageOf(shown.hints));
}

} // namespace
