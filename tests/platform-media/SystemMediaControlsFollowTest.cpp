/*
 * Checks that media controls following a player show its state on a session bus and pass a desktop
 * key press back to it. The fixture opens two connections to a private bus: the controls publish
 * on one, and the test reads properties and sends PlayPause on the other. One test takes the
 * player from playing to paused to stopped and compares the published status at each stage.
 */
#include "../platform/PrivateSessionBus.h"
#include "MediaStreams.h"
#include "SystemMediaControls.h"

#include <QDBusVariant>

using namespace Platform;

namespace {

class ControlsFollowAPlayer : public MediaStreams {
protected:
    void SetUp() override
    {
        MediaStreams::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        if (!bus_.IsUp())
            GTEST_SKIP() << bus_.Reason().toStdString();
        service_ = bus_.Connect();
        desktop_ = bus_.Connect();
    }

    QString DesktopReads(const QString& property)
    {
        // Properties.Get wraps its result in a variant, hence the double unwrapping below. A reply
        // without arguments gives an empty string, which matches none of the expected states.
        QDBusMessage call =
            QDBusMessage::createMethodCall(QStringLiteral("org.mpris.MediaPlayer2.corvane"), QStringLiteral("/org/mpris/MediaPlayer2"),
                                           QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << QStringLiteral("org.mpris.MediaPlayer2.Player") << property;
        const QDBusMessage reply = PrivateSessionBus::Call(desktop_, call);
        return reply.arguments().isEmpty() ? QString() : reply.arguments().first().value<QDBusVariant>().variant().toString();
    }

    PrivateSessionBus bus_;
    // QDBusConnection has no default constructor, so both start as placeholders until SetUp
    // assigns them.
    QDBusConnection service_{QString()};
    QDBusConnection desktop_{QString()};
};

TEST_F(ControlsFollowAPlayer, TheDesktopSeesThePlayerAndItsPlayPauseKeyPausesIt)
{
    MediaPlayer player(NullOutputs());
    SystemMediaControls controls(service_);
    // Follows before a source is set, so the title below has to arrive through the source change.
    controls.Follow(&player);
    auto item = MediaPlaybackItem::Create(MediaSource::CreateFromUri(RecordedUrl()));
    MediaItemDisplayProperties display = item->GetDisplayProperties();
    display.Type = MediaPlaybackType::Music;
    display.Title = QStringLiteral("Recorded run");
    display.Artist = QStringLiteral("some_login");
    display.Thumbnail = QUrl(QStringLiteral("https://images.example/profile.png"));
    item->ApplyDisplayProperties(display);
    player.SetSource(item);

    // Read without waiting: the title must be in place when SetSource returns.
    EXPECT_EQ(controls.Display().Title, QStringLiteral("Recorded run"));
    ASSERT_TRUE(WaitFor([&] { return player.PlaybackState() == MediaPlaybackState::Playing; }));
    EXPECT_EQ(DesktopReads(QStringLiteral("PlaybackStatus")), QStringLiteral("Playing"));

    PrivateSessionBus::Call(desktop_, QDBusMessage::createMethodCall(QStringLiteral("org.mpris.MediaPlayer2.corvane"),
                                                                     QStringLiteral("/org/mpris/MediaPlayer2"),
                                                                     QStringLiteral("org.mpris.MediaPlayer2.Player"),
                                                                     QStringLiteral("PlayPause")));
    ASSERT_TRUE(WaitFor([&] { return player.PlaybackState() == MediaPlaybackState::Paused; }));
    EXPECT_EQ(DesktopReads(QStringLiteral("PlaybackStatus")), QStringLiteral("Paused"));

    player.Stop();
    // Stopping must publish the new status and also clear the title of the item that was shown.
    EXPECT_EQ(DesktopReads(QStringLiteral("PlaybackStatus")), QStringLiteral("Stopped"));
    EXPECT_TRUE(controls.Display().Title.isEmpty());
}

} // namespace
