/*
 * Follows a live stream into a desktop toast and a click on that toast into a started program,
 * then checks the toast and tile contents without any bus. The click test uses a private D-Bus
 * session, a fake notification server and a fake picture server, while the argument test calls the
 * launcher directly. In both, a shell script takes the place of the real program and leaves its
 * arguments in a file. The script is a separate process, so the tests poll for that file.
 */
#include "ToastActivationLauncher.h"

#include "TwitchTileManager.h"

#include "FakeHttpServer.h"
#include "FakeNotificationServer.h"
#include "PngImages.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include "ToastNotifier.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using CorvaneApi::Data::TwitchStream;
using CorvaneFakes::FakeNotificationServer;
using CorvaneFakes::PrivateSessionBus;
using CorvaneFakes::WaitUntil;
using Corvane::BackgroundTask::ToastActivationLauncher;

// A stand-in for `corvane` that writes its arguments, one a line, into a file.
class RecordingProgram {
public:
    RecordingProgram()
    {
        QFile script(dir.filePath("corvane"));
        script.open(QIODevice::WriteOnly);
        // The count comes first, then the arguments, so a start without arguments still leaves a
        // "0". The text goes to a .tmp file that mv renames, so a polling reader sees either no
        // file or the whole of it.
        script.write(QString("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                         .arg(dir.filePath("arguments"))
                         .toUtf8());
        // Closed before the launch: the text must be on disk, and Linux refuses to run a file that
        // is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ToastActivationLauncher::SetProgram(script.fileName());
    }
    // The path is a setting of the whole process, so it is taken back before dir deletes the
    // script.
    ~RecordingProgram() { ToastActivationLauncher::SetProgram({}); }

    // The argument count, then the arguments; empty until the program ran.
    QStringList Arguments()
    {
        // The file cannot be opened until the script has renamed it into place, which is how
        // callers tell that the program ran.
        QFile file(dir.filePath("arguments"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Skipping empty parts drops the piece after the last line end. An empty argument would
        // vanish too, but the count would show it: one empty argument reads as just "1".
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
};

// The angle brackets in the name make each toast and tile built from this stream exercise
// escaping. Title and preview stay empty for a test to fill in.
TwitchStream Stream(QString login, QString game, QString picture)
{
    TwitchStream stream;
    stream.Id = "s1";
    stream.BroadcasterLogin = std::move(login);
    stream.BroadcasterName = "Quiet <River>";
    stream.Game = std::move(game);
    stream.BroadcasterImage = std::move(picture);
    return stream;
}

TEST(ToastActivationLauncherTest, AClickOnALiveToastStartsTheProgramWithTheLogin)
{
    if (!PrivateSessionBus::Available())
        GTEST_SKIP() << "dbus-daemon is not installed, so there is no private bus to show toasts on";
    // Declared before its connections, so that it outlives them.
    PrivateSessionBus bus;
    FakeNotificationServer server(bus.Connect("toast-server"), {"body", "body-markup", "actions"});
    Platform::ToastNotifier notifier(bus.Connect("toast-program"));
    CorvaneFakes::FakeHttpServer pictures;
    pictures.Route("GET", "/quietriver.png", [](const auto&) {
        return CorvaneFakes::FakeResponse::Text(CorvaneFakes::SolidPng(50, 50, Qt::green), 200, "image/png");
    });
    RecordingProgram program;
    // Nothing below calls the launcher: being alive is what ties a click to the program, so it has
    // to exist before the click.
    ToastActivationLauncher launcher;

    notifier.Show(Corvane::Shared::TwitchTileManager::CreateToastFromVideo(
        Stream("quietriver", "Chess", pictures.BaseUrl().toString() + "/quietriver.png")));
    ASSERT_TRUE(server.WaitForNotifications(1));
    const auto shown = server.Received().value(0);
    EXPECT_EQ(shown.summary, "Quiet <River>");
    EXPECT_EQ(shown.body, "Is playing Chess");
    // In the desktop notification protocol "default" is the action of a click on the notification
    // itself.
    EXPECT_EQ(shown.actions.value(0), "default");
    const auto image = FakeNotificationServer::ImageOf(shown.hints);
    ASSERT_TRUE(image);
    // The green middle proves that the picture was fetched; a round crop would have left the
    // corner transparent.
    EXPECT_EQ(image->pixelColor(image->width() / 2, image->height() / 2), QColor(Qt::green));
    EXPECT_EQ(image->pixelColor(0, 0).alpha(), 255) << "a live toast's picture is not cropped";

    // The condition never holds, so this is a plain pause of 100 ms. The server having the toast
    // does not yet mean that the notifier has received its reply.
    WaitUntil([] { return false; }, 100);
    server.InvokeAction(1, "default");
    ASSERT_TRUE(WaitUntil([&] { return !program.Arguments().isEmpty(); }, 5000));
    // One argument, and it is the login.
    EXPECT_EQ(program.Arguments(), (QStringList{"1", "quietriver"}));
}

TEST(ToastActivationLauncherTest, OnlyAChannelLoginIsPassedOn)
{
    // An option, a space, a shell separator, nothing at all, and a valid login on a second line,
    // which a check made line by line would let through.
    for (const char* argument : {"--help", "quiet river", "a;b", "", "x\nquietriver"}) {
        RecordingProgram program;
        ToastActivationLauncher launcher;
        launcher.Open({Platform::ActivationKind::ToastNotification, QString::fromUtf8(argument)});
        ASSERT_TRUE(WaitUntil([&] { return !program.Arguments().isEmpty(); }, 5000)) << argument;
        // A refused argument does not stop the launch: the program still starts, with zero
        // arguments.
        EXPECT_EQ(program.Arguments(), QStringList{"0"}) << argument;
    }
}

TEST(TwitchTileManagerTest, LiveToastAndTile)
{
    using Corvane::Shared::TwitchTileManager::CreateLiveTileFromVideo;
    using Corvane::Shared::TwitchTileManager::CreateToastFromVideo;
    TwitchStream stream = Stream("quietriver", "", "");
    stream.Title = "Endgame & tactics";
    stream.PreviewImage = "https://static-cdn.example/p.jpg";

    const Platform::ToastContent toast = CreateToastFromVideo(stream);
    EXPECT_EQ(toast.Launch, "quietriver");
    ASSERT_EQ(toast.Texts.size(), 2);
    EXPECT_EQ(toast.Texts[1].Text, "Is live") << "a stream without a category";
    EXPECT_FALSE(toast.AppLogo) << "a channel without a picture still gets its toast";
    // Reading the XML back must give an equal object, so no field is lost on the way to the
    // notifier.
    EXPECT_EQ(Platform::ToastContent::FromXml(toast.GetXml()), toast);
    // A login that does not qualify is already dropped when the toast is built, not only when it
    // is clicked.
    EXPECT_EQ(CreateToastFromVideo(Stream("not a login", "Chess", "")).Launch, QString());

    const Platform::TileContent tile = CreateLiveTileFromVideo(stream);
    // The three sizes carry the same content and differ only in the template name. The text is
    // compared whole, so a changed attribute order or a missing last line end fails here too.
    EXPECT_EQ(tile.GetXml().toStdString(),
              "<tile><visual>"
              "<binding template=\"TileMedium\" branding=\"nameAndLogo\">"
              "<image placement=\"background\" src=\"https://static-cdn.example/p.jpg\" hint-overlay=\"60\"/>"
              "<text hint-style=\"bodySubtle\" hint-wrap=\"true\" hint-maxLines=\"1\">Quiet &lt;River&gt;</text>"
              "<text hint-style=\"body\" hint-wrap=\"true\" hint-maxLines=\"2\">Endgame &amp; tactics</text></binding>"
              "<binding template=\"TileWide\" branding=\"nameAndLogo\">"
              "<image placement=\"background\" src=\"https://static-cdn.example/p.jpg\" hint-overlay=\"60\"/>"
              "<text hint-style=\"bodySubtle\" hint-wrap=\"true\" hint-maxLines=\"1\">Quiet &lt;River&gt;</text>"
              "<text hint-style=\"body\" hint-wrap=\"true\" hint-maxLines=\"2\">Endgame &amp; tactics</text></binding>"
              "<binding template=\"TileLarge\" branding=\"nameAndLogo\">"
              "<image placement=\"background\" src=\"https://static-cdn.example/p.jpg\" hint-overlay=\"60\"/>"
              "<text hint-style=\"bodySubtle\" hint-wrap=\"true\" hint-maxLines=\"1\">Quiet &lt;River&gt;</text>"
              "<text hint-style=\"body\" hint-wrap=\"true\" hint-maxLines=\"2\">Endgame &amp; tactics</text></binding>"
              "</visual></tile>\n");
    EXPECT_EQ(Platform::TileContent::FromXml(tile.GetXml()), tile);

    stream.PreviewImage.clear();
    const Platform::TileContent bare = CreateLiveTileFromVideo(stream);
    // Without a preview the background is left out instead of being written with an empty address.
    EXPECT_FALSE(bare.Bindings.value(0).BackgroundImage) << "a stream without a preview still gets its tile";
    EXPECT_EQ(Platform::TileContent::FromXml(bare.GetXml()), bare);
    // A well-formed document with the wrong root is refused.
    EXPECT_THROW(Platform::TileContent::FromXml("<toast/>"), std::invalid_argument);
}

} // namespace
