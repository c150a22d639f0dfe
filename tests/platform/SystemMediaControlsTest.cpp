/*
 * Drives SystemMediaControls over a private D-Bus bus and looks at it from the desktop's side. One
 * connection carries the controls, a second one reads properties, calls player methods and listens
 * for signals, so everything checked has really crossed the bus. Both ends live on one thread,
 * which is why calls and signals are awaited with the event loop running instead of blocking.
 * Tests set state through the controls and then read it back with GetAll, or press desktop buttons
 * and collect the signals that come out.
 */
#include "PrivateSessionBus.h"
#include "PropertiesChangedLog.h"
#include "SystemMediaControls.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <gtest/gtest.h>

using CorvaneFakes::WaitUntil;
using namespace Platform;

namespace {

const QString Name = QStringLiteral("org.mpris.MediaPlayer2.corvane");
const QString Path = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// a{sv} read back from the bus: nested maps arrive as QDBusArgument.
QVariantMap AsMap(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    // A value that holds no map gives an empty one here, so a missing property shows up as missing
    // keys in the checks that follow.
    return value.toMap();
}

// Gives each test a fresh daemon with two connections, so a bus name claimed in one test can't be
// taken already in the next.
class MprisOnABus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here also keeps the test body from running, so a machine without dbus-daemon
        // reports a skip and not a failure.
        if (!bus_.IsUp())
            GTEST_SKIP() << bus_.Reason().toStdString();
        service_ = bus_.Connect();
        desktop_ = bus_.Connect();
        ASSERT_TRUE(service_.isConnected() && desktop_.isConnected());
    }

    QVariantMap GetAll(const QString& interface)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(Name, Path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("GetAll"));
        call << interface;
        const QDBusMessage reply = PrivateSessionBus::Call(desktop_, call);
        // An ASSERT can't be used in a function that returns a value. After a failed call the test
        // goes on with an empty map.
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().isEmpty() ? QVariantMap() : AsMap(reply.arguments().first());
    }

    // Comes back only after the reply or the timeout, so the calls of a test go out one at a time
    // in the order written. A timed-out call gives a default message, whose type is not
    // ReplyMessage, and fails the check.
    void CallPlayer(const QString& method)
    {
        const QDBusMessage reply =
            PrivateSessionBus::Call(desktop_, QDBusMessage::createMethodCall(Name, Path, PlayerInterface, method));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method.toStdString();
    }

    // Declared before the connections, so it is destroyed after them.
    PrivateSessionBus bus_;
    // QDBusConnection has no default constructor, so both members start as placeholders that SetUp
    // replaces.
    QDBusConnection service_{QString()};
    QDBusConnection desktop_{QString()};
};

TEST_F(MprisOnABus, IsOnTheBusOnlyWhileEnabled)
{
    SystemMediaControls controls(service_);
    // Constructing the controls must not claim the name yet; only enabling does.
    EXPECT_FALSE(desktop_.interface()->isServiceRegistered(Name).value());
    controls.SetIsEnabled(true);
    EXPECT_EQ(controls.BusName(), Name);
    EXPECT_TRUE(desktop_.interface()->isServiceRegistered(Name).value());

    const QVariantMap root = GetAll(QStringLiteral("org.mpris.MediaPlayer2"));
    EXPECT_EQ(root.value(QStringLiteral("Identity")).toString(), QStringLiteral("Corvane"));
    EXPECT_EQ(root.value(QStringLiteral("DesktopEntry")).toString(), QStringLiteral("corvane"));
    EXPECT_FALSE(root.value(QStringLiteral("CanQuit")).toBool());

    // Disabling has to give the name back to the bus, not just clear the value BusName() returns.
    controls.SetIsEnabled(false);
    EXPECT_TRUE(controls.BusName().isEmpty());
    EXPECT_FALSE(desktop_.interface()->isServiceRegistered(Name).value());
}

TEST_F(MprisOnABus, ASecondInstanceTakesANameOfItsOwn)
{
    SystemMediaControls first(service_);
    first.SetIsEnabled(true);
    // The second instance needs a connection of its own, because a bus name is owned by a
    // connection.
    QDBusConnection other = bus_.Connect();
    SystemMediaControls second(other);
    second.SetIsEnabled(true);
    EXPECT_EQ(first.BusName(), Name);
    // With the plain name taken, the process id makes the second one unique: process 4321 would
    // get the plain name followed by ".instance4321".
    EXPECT_EQ(second.BusName(), Name + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid()));
}

TEST_F(MprisOnABus, PublishesStatusAndTitleButNoAddress)
{
    SystemMediaControls controls(service_);
    controls.SetIsPlayEnabled(true);
    controls.SetIsEnabled(true);
    controls.SetPlaybackStatus(MediaPlaybackStatus::Paused);
    controls.SetDisplay({QStringLiteral("Speedrun, any%"), QStringLiteral("some_login")});

    const QVariantMap player = GetAll(PlayerInterface);
    EXPECT_EQ(player.value(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
    EXPECT_TRUE(player.value(QStringLiteral("CanPlay")).toBool());
    // Only play was enabled above, so the two abilities are shown to be independent of each other.
    EXPECT_FALSE(player.value(QStringLiteral("CanPause")).toBool());
    EXPECT_FALSE(player.value(QStringLiteral("CanSeek")).toBool());

    const QVariantMap metadata = AsMap(player.value(QStringLiteral("Metadata")));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Speedrun, any%"));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{QStringLiteral("some_login")});
    EXPECT_TRUE(metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path().startsWith(
        QStringLiteral("/org/corvane/track/")));
    // Goes over all entries instead of naming some, so a newly added key that has "url" in its
    // name, or a text with "://" in it, fails here too.
    for (auto it = metadata.cbegin(); it != metadata.cend(); ++it) {
        EXPECT_FALSE(it.key().contains(QLatin1String("url"), Qt::CaseInsensitive)) << it.key().toStdString();
        EXPECT_FALSE(it.value().toString().contains(QLatin1String("://"))) << it.key().toStdString();
    }

    // An empty artist line is an empty list, not a list holding an empty text.
    controls.SetDisplay({QStringLiteral("Corvane"), QString()});
    const QVariantMap plain = AsMap(GetAll(PlayerInterface).value(QStringLiteral("Metadata")));
    // Checked apart from the next line, because value() on a missing key would give an empty list
    // as well.
    EXPECT_TRUE(plain.contains(QStringLiteral("xesam:artist")));
    EXPECT_TRUE(plain.value(QStringLiteral("xesam:artist")).toStringList().isEmpty());
}

TEST_F(MprisOnABus, AnnouncesChangesToTheDesktop)
{
    SystemMediaControls controls(service_);
    controls.SetIsEnabled(true);
    PropertiesChangedLog log;
    // The SLOT text has to match the parameter types of Record; otherwise connect() returns false
    // and the test stops here.
    ASSERT_TRUE(desktop_.connect(QString(), Path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"), &log,
                                 SLOT(Record(QString, QVariantMap, QStringList))));
    // A round trip, so the signal subscription is in place before the change.
    GetAll(PlayerInterface);

    controls.SetPlaybackStatus(MediaPlaybackStatus::Playing);
    // The signal comes in through the event loop. This is an ASSERT because first() on an empty
    // list is not allowed.
    ASSERT_TRUE(WaitUntil([&] { return !log.changes.isEmpty(); }, 5000));
    EXPECT_EQ(log.changes.first().interface, PlayerInterface);
    EXPECT_EQ(log.changes.first().changed.value(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
}

TEST_F(MprisOnABus, DesktopButtonsArriveWhenEnabled)
{
    SystemMediaControls controls(service_);
    controls.SetIsEnabled(true);
    controls.SetIsPlayEnabled(true);
    controls.SetIsPauseEnabled(true);
    QList<SystemMediaControlsButton> pressed;
    QObject::connect(&controls, &SystemMediaControls::ButtonPressed,
                     [&](SystemMediaControlsButton button) { pressed.append(button); });

    // PlayPause depends on the published status: while Playing it comes out as Pause, while Paused
    // as Play.
    controls.SetPlaybackStatus(MediaPlaybackStatus::Playing);
    CallPlayer(QStringLiteral("PlayPause"));
    controls.SetPlaybackStatus(MediaPlaybackStatus::Paused);
    CallPlayer(QStringLiteral("PlayPause"));
    // Not enabled: no button.
    CallPlayer(QStringLiteral("Next"));
    // Stop is not enabled anywhere in this test, so this call is answered but adds no button.
    CallPlayer(QStringLiteral("Stop"));
    controls.SetIsNextEnabled(true);
    CallPlayer(QStringLiteral("Next"));
    // The status is still Paused here: a plain Pause is reported whatever the status, unlike
    // PlayPause.
    CallPlayer(QStringLiteral("Pause"));

    // Six calls were made so far and four buttons came out; the first Next and the Stop left no
    // trace.
    EXPECT_EQ(pressed, (QList<SystemMediaControlsButton>{SystemMediaControlsButton::Pause, SystemMediaControlsButton::Play,
                                                         SystemMediaControlsButton::Next, SystemMediaControlsButton::Pause}));

    controls.SetIsPauseEnabled(false);
    controls.SetPlaybackStatus(MediaPlaybackStatus::Playing);
    CallPlayer(QStringLiteral("PlayPause"));
    EXPECT_EQ(pressed.size(), 4) << "Pause is off, so PlayPause while playing does nothing";
}

} // namespace
