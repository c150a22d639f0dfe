/*
 * Shows toasts through ToastNotifier on a private bus where a fake notification server records
 * what arrives. A test normally starts the server, shows one or more toasts, waits for them to
 * come in, and then checks the message or plays the user by invoking actions and closing toasts.
 * Logos come from a local fake HTTP server, so fetching and refusing pictures is covered too.
 * Clicks are observed at the far end, as activation events. Replies and signals need a running
 * event loop, hence the many timed waits.
 */
#include "Activation.h"
#include "ToastNotifier.h"

#include "FakeHttpServer.h"
#include "FakeNotificationServer.h"
#include "PngImages.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QThread>
#include <QDBusMessage>

#include <gtest/gtest.h>

#include <memory>

using CorvaneFakes::WaitUntil;

namespace {

using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeNotificationServer;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::PrivateSessionBus;
using Platform::ToastContent;
using Platform::ToastNotifier;

// The first text becomes the summary and the others the body, as the checks below show. Without a
// logo no picture is asked for.
ToastContent toast(QString launch, QStringList texts, std::optional<QUrl> logo = std::nullopt, bool circle = false)
{
    ToastContent content;
    content.Launch = std::move(launch);
    for (const QString& text : texts)
        content.Texts.append({text});
    content.AppLogo = std::move(logo);
    content.CircleLogo = circle;
    return content;
}

// The launch arguments of the toast activations raised while it lives.
struct ToastActivations {
    ToastActivations()
    {
        QObject::connect(&Platform::Activation::Events(), &Platform::ActivationEvents::Activated, &context,
                         [this](const Platform::ActivatedEventArgs& args) {
                             // Other kinds of activation share the same event and are left out.
                             if (args.Kind == Platform::ActivationKind::ToastNotification)
                                 Arguments << args.Argument;
                         });
    }

    QStringList Arguments;
    // The connection ends with this object. It is declared after Arguments and so destroyed first,
    // which keeps a late event from writing to a list that is gone.
    QObject context;
};

class ToastNotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip leaves all three pointers null, which the resets in TearDown allow.
        if (!PrivateSessionBus::Available())
            GTEST_SKIP() << "dbus-daemon is not installed, so there is no private bus to show toasts on";
        bus = std::make_unique<PrivateSessionBus>();
    }

    // The server side and the program side are separate connections, as two processes would be.
    void StartServer(QStringList capabilities = {})
    {
        server = std::make_unique<FakeNotificationServer>(bus->Connect(QStringLiteral("toast-server")),
                                                          std::move(capabilities));
    }

    ToastNotifier& Notifier()
    {
        // Created on first use, so a test decides whether the notifier or the server is on the bus
        // first.
        if (!notifier)
            notifier = std::make_unique<ToastNotifier>(bus->Connect(QStringLiteral("toast-program")));
        return *notifier;
    }

    // Meant for the first toast a server receives: it waits for a count of one and takes entry 0.
    // If nothing comes, the check fails and a default notification is returned.
    FakeNotificationServer::Notification ShowOne(const ToastContent& content)
    {
        Notifier().Show(content);
        EXPECT_TRUE(server->WaitForNotifications(1));
        return server->Received().value(0);
    }

    void TearDown() override
    {
        // The notifier and the server use connections of the bus, so they go before it does.
        notifier.reset();
        server.reset();
        bus.reset();
    }

    std::unique_ptr<PrivateSessionBus> bus;
    std::unique_ptr<FakeNotificationServer> server;
    std::unique_ptr<ToastNotifier> notifier;
};

TEST_F(ToastNotifierTest, SendsTitleBodyAndTheDefaultAction)
{
    StartServer();
    const auto shown = ShowOne(toast(QStringLiteral("quietriver"), {"QuietRiver", "Is playing Chess", "second line"}));
    EXPECT_EQ(shown.appName, "Corvane");
    // Zero asks for a new notification instead of replacing one already shown.
    EXPECT_EQ(shown.replacesId, 0u);
    EXPECT_EQ(shown.summary, "QuietRiver");
    EXPECT_EQ(shown.body, "Is playing Chess\nsecond line");
    // The list alternates keys and labels, so two entries are one action. The key "default" stands
    // for a click on the notification itself.
    ASSERT_EQ(shown.actions.size(), 2);
    EXPECT_EQ(shown.actions[0], "default");
    // Minus one leaves the display time to the server.
    EXPECT_EQ(shown.expireTimeout, -1);
    EXPECT_FALSE(shown.hints.contains("image-data"));
}

struct MarkupCase {
    const char* name;
    bool serverReadsMarkup;
    const char* expectedBody;
};

// Takes only the parameter interface, because ToastNotifierTest already derives from
// ::testing::Test and TestWithParam would bring in a second copy.
class ToastMarkupTest : public ToastNotifierTest, public ::testing::WithParamInterface<MarkupCase> {};

TEST_P(ToastMarkupTest, BodyStaysPlainText)
{
    // The notifier has to go by the announced capabilities: with "body-markup" it must escape the
    // body, without it an escaped body would show its entities to the user.
    StartServer(GetParam().serverReadsMarkup ? QStringList{"body", "body-markup"} : QStringList{"body"});
    const auto shown = ShowOne(toast(QString(), {"<b>title</b> & co", "<a href=\"https://x.example\">x</a> & <b>y</b>"}));
    // The summary is never read as markup by the server, so it goes as it is.
    EXPECT_EQ(shown.summary, "<b>title</b> & co");
    EXPECT_EQ(shown.body, GetParam().expectedBody);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToastMarkupTest,
    ::testing::Values(MarkupCase{"ServerReadsMarkup", true,
                                 "&lt;a href=&quot;https://x.example&quot;&gt;x&lt;/a&gt; &amp; &lt;b&gt;y&lt;/b&gt;"},
                      MarkupCase{"ServerShowsText", false, "<a href=\"https://x.example\">x</a> & <b>y</b>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToastNotifierTest, LogoIsFetchedAndDrawnRoundWhenAsked)
{
    StartServer();
    FakeHttpServer images;
    images.Route("GET", "/logo.png", [](const auto&) {
        return FakeResponse::Text(CorvaneFakes::SolidPng(40, 40, Qt::red), 200, "image/png");
    });
    const QUrl logo(images.BaseUrl().toString() + "/logo.png");

    Notifier().Show(toast(QString(), {"round"}, logo, true));
    Notifier().Show(toast(QString(), {"square"}, logo, false));
    ASSERT_TRUE(server->WaitForNotifications(2));
    // Each toast has its own logo fetch and the order of arrival isn't fixed here, so they are
    // told apart by summary, not by position.
    for (const auto& shown : server->Received()) {
        const auto image = FakeNotificationServer::ImageOf(shown.hints);
        ASSERT_TRUE(image) << shown.summary.toStdString();
        const QColor centre = image->pixelColor(image->width() / 2, image->height() / 2);
        EXPECT_EQ(centre.red(), 255);
        EXPECT_EQ(centre.alpha(), 255);
        // The corner of a square picture lies outside its inscribed circle: at 40 by 40 it is
        // about 28 pixels from the centre, with a radius of 20. It is transparent only in the
        // round version.
        const int cornerAlpha = image->pixelColor(0, 0).alpha();
        if (shown.summary == "round")
            EXPECT_EQ(cornerAlpha, 0);
        else
            EXPECT_EQ(cornerAlpha, 255);
    }
}

TEST_F(ToastNotifierTest, LogoThatCannotBeFetchedLeavesTheToastWithoutImage)
{
    StartServer();
    FakeHttpServer images;
    images.Route("GET", "/missing.png", [](const auto&) { return FakeResponse::Text("gone", 404); });
    // The failed fetch must cost only the picture; the toast itself still has to arrive.
    const auto shown = ShowOne(toast(QString(), {"no picture"}, QUrl(images.BaseUrl().toString() + "/missing.png"), true));
    EXPECT_EQ(shown.summary, "no picture");
    EXPECT_FALSE(FakeNotificationServer::ImageOf(shown.hints));
}

TEST_F(ToastNotifierTest, OnlyWebPicturesOfBoundedSizeAreSent)
{
    StartServer();
    FakeHttpServer images;
    images.Route("GET", "/huge.png", [](const auto&) {
        // Goes 1024 bytes past the limit on the download.
        return FakeResponse::Text(QByteArray(ToastNotifier::MaxImageBytes + 1024, 'x'), 200, "image/png");
    });
    images.Route("GET", "/wide.png", [](const auto&) {
        // Few bytes but 5000 pixels wide, so the limit on dimensions is what has to stop it.
        return FakeResponse::Text(CorvaneFakes::SolidPng(5000, 2, Qt::red), 200, "image/png");
    });
    const QString localPicture = QDir::temp().filePath("corvane-toast-local.png");
    // The file must really exist and be a valid picture, so that its absence from the toast comes
    // from its being local.
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(localPicture));

    Notifier().Show(toast(QString(), {"huge"}, QUrl(images.BaseUrl().toString() + "/huge.png")));
    Notifier().Show(toast(QString(), {"wide"}, QUrl(images.BaseUrl().toString() + "/wide.png")));
    Notifier().Show(toast(QString(), {"local"}, QUrl::fromLocalFile(localPicture)));
    // All three toasts are still expected, since a refused picture doesn't hold back the text.
    ASSERT_TRUE(server->WaitForNotifications(3));
    for (const auto& shown : server->Received())
        EXPECT_FALSE(FakeNotificationServer::ImageOf(shown.hints)) << shown.summary.toStdString();
    QFile::remove(localPicture);
}

TEST_F(ToastNotifierTest, IdleOnceEveryToastIsSentAndClosed)
{
    StartServer();
    int idle = 0;
    QObject::connect(&Notifier(), &ToastNotifier::Idle, [&idle] { ++idle; });
    EXPECT_TRUE(Notifier().IsIdle());
    Notifier().Show(toast(QStringLiteral("quietriver"), {"first"}));
    Notifier().Show(toast(QString(), {"second"}));
    // Busy from the moment Show() is called, before anything has reached the server.
    EXPECT_FALSE(Notifier().IsIdle());
    ASSERT_TRUE(server->WaitForNotifications(2));
    // A condition that is never true makes this a plain wait of 100 ms with events being handled,
    // enough for the server's replies to come back.
    WaitUntil([] { return false; }, 100);
    EXPECT_FALSE(Notifier().IsIdle()) << "both toasts are still on the screen";

    server->CloseNotification(1);
    WaitUntil([] { return false; }, 100);
    // One of two toasts is closed, so the signal must not have come yet.
    EXPECT_EQ(idle, 0);
    server->CloseNotification(2);
    // Waits for exactly one signal, sent when the last open toast is closed.
    ASSERT_TRUE(WaitUntil([&] { return idle == 1; }, 5000));
    EXPECT_TRUE(Notifier().IsIdle());
}

TEST_F(ToastNotifierTest, ClickActivatesWithTheToastsLaunchArgument)
{
    StartServer();
    ToastActivations toasts;
    Notifier().Show(toast(QStringLiteral("quietriver"), {"first"}));
    Notifier().Show(toast(QString(), {"second"}));
    ASSERT_TRUE(server->WaitForNotifications(2));
    // The notifier learns the ids from the replies; give them a moment to arrive.
    WaitUntil([] { return false; }, 100);

    // The server numbers its notifications from 1 in order of arrival, so this is the first toast.
    server->InvokeAction(1, QStringLiteral("default"));
    ASSERT_TRUE(WaitUntil([&] { return toasts.Arguments.size() == 1; }, 5000));
    EXPECT_EQ(toasts.Arguments, QStringList{"quietriver"});

    server->InvokeAction(2, QStringLiteral("default"));
    // The count shows that a toast without a launch argument still raises an activation when
    // clicked.
    ASSERT_TRUE(WaitUntil([&] { return toasts.Arguments.size() == 2; }, 5000));
    EXPECT_EQ(toasts.Arguments.value(1), QString());
}

TEST_F(ToastNotifierTest, IgnoresUnknownToastsOtherActionsAndOtherSenders)
{
    StartServer();
    ToastActivations toasts;
    Notifier().Show(toast(QStringLiteral("quietriver"), {"first"}));
    ASSERT_TRUE(server->WaitForNotifications(1));
    WaitUntil([] { return false; }, 100);

    // No toast was given the id 7.
    server->InvokeAction(7, QStringLiteral("default"));
    // A known toast, but not the action that stands for a click.
    server->InvokeAction(1, QStringLiteral("dismiss"));
    // Anybody else on the bus can send a signal that looks like the server's.
    QDBusConnection impostor = bus->Connect(QStringLiteral("impostor"));
    QDBusMessage forged = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                     "org.freedesktop.Notifications", "ActionInvoked");
    forged << uint(1) << QStringLiteral("default");
    // Id and action are both right here; only the sending connection differs, so the notifier has
    // to tell senders apart.
    impostor.send(forged);
    // Closing is the last thing sent, so once it was handled the signals before it were too.
    server->CloseNotification(1);
    WaitUntil([] { return false; }, 300);
    // The toast is closed by now, so even the real server's click on it must no longer activate
    // anything.
    server->InvokeAction(1, QStringLiteral("default"));
    WaitUntil([] { return false; }, 300);
    EXPECT_TRUE(toasts.Arguments.isEmpty()) << toasts.Arguments.join(",").toStdString();
}

TEST_F(ToastNotifierTest, WithoutAServerTheToastIsDroppedAndLaterOnesStillGo)
{
    Notifier().Show(toast(QString(), {"nobody listens"}));
    // Leaves time for the first toast to fail before a server appears; otherwise it might still be
    // delivered.
    WaitUntil([] { return false; }, 300);
    StartServer();
    const auto shown = ShowOne(toast(QString(), {"now somebody does"}));
    EXPECT_EQ(shown.summary, "now somebody does");
    // Exactly one arrival shows that the dropped toast is not sent again once a server is there.
    EXPECT_EQ(server->Received().size(), 1);
}

} // namespace
