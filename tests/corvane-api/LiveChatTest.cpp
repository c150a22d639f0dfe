/*
 * Drives the live chat client against a fake chat server and compares the frames it sends and the
 * events it raises with exact lists. The fixture points the configuration at the server, controls
 * the stored token and records each event as short text. A guest uses one reading socket; a
 * signed-in user also has a sending socket with its own login. Tests join a channel first, wait
 * for the login frames and then send lines or commands. The last tests exercise event ordering and
 * reconnect delays without the whole client.
 */
#include "ApplicationData.h"
#include "Config/AppConfig.h"
#include "Encryptions/EncrytionsWithKey.h"
#include "FakeChatServer.h"
#include "LiveChat/IrcConnection.h"
#include "LiveChat/LiveChatIRC.h"
#include "LiveChat/OrderedDispatcher.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"
#include "TokenKey.h"
#include "WaitUntil.h"
#include "napis/Authentications.h"

#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using Corvane::Shared::AppConfig;
using CorvaneApi::LiveChat::ChatEvent;
using CorvaneApi::LiveChat::IrcConnection;
using CorvaneApi::LiveChat::LiveChatIRC;
using CorvaneApi::napis::Authentications;
using CorvaneFakes::FakeChatServer;
using CorvaneFakes::WaitUntil;
namespace Data = CorvaneApi::Data;

const QString kToken = QStringLiteral("u1t0k3n");

// One line of the service for a chat message with the given text.
QString PrivMsg(const QString& text, const QString& channel = QStringLiteral("chan"))
{
    // The id is a hash of the text, so equal texts get equal ids. Passing all three values to one
    // arg() call fills the places in a single pass, so a "%1" inside the text is left alone.
    return QStringLiteral("@badges=;color=#FF0000;display-name=Viewer;emotes=;id=%1;mod=0;subscriber=0;"
                          "tmi-sent-ts=1700000000000;turbo=0;user-id=7 :viewer!viewer@viewer.tmi.twitch.tv "
                          "PRIVMSG #%2 :%3")
        .arg(QString::number(qHash(text)), channel, text);
}

// An event as short text, so sequences of events compare at a glance.
QString Describe(const ChatEvent& event)
{
    struct {
        QString operator()(std::monostate) const { return QStringLiteral("empty"); }
        QString operator()(const Data::ChatMessage& m) const { return QStringLiteral("msg:") + m.Content; }
        QString operator()(const Data::UserNotice& n) const { return QStringLiteral("usernotice:") + n.Notice; }
        QString operator()(const Data::ClearChat& c) const { return QStringLiteral("clearchat:") + c.UserId; }
        QString operator()(const Data::ClearMsg& c) const { return QStringLiteral("clearmsg:") + c.MsgId; }
        QString operator()(const QString& text) const { return QStringLiteral("text:") + text; }
    } describe;
    // std::visit picks the overload for the type the event holds. A new event type needs an
    // overload here, and its prefix should differ from the others so that the lists of events stay
    // unambiguous.
    return std::visit(describe, event);
}

// Lists of texts as the test framework prints them readably.
std::vector<std::string> V(const QList<QString>& texts)
{
    std::vector<std::string> out;
    for (const QString& text : texts)
        out.push_back(text.toStdString());
    return out;
}

QStringList Logins(const QString& pass, const QString& nick, const QString& channel)
{
    // The tests compare whole lists, so both the order and the number of these six frames matter;
    // most waits for 6 frames in this file stand for one complete login with its join.
    return {QStringLiteral("PASS ") + pass,
            QStringLiteral("NICK ") + nick,
            QStringLiteral("CAP REQ :twitch.tv/tags"),
            QStringLiteral("CAP REQ :twitch.tv/commands"),
            QStringLiteral("CAP REQ :twitch.tv/membership"),
            QStringLiteral("JOIN #") + channel};
}

// The guest's frames with its nick, which carries a random number from 0 to 99,998, checked
// and replaced by "justinfan#".
QStringList GuestFrames(QList<QString> frames)
{
    static const QRegularExpression nick(QStringLiteral("^NICK justinfan(\\d{1,5})$"));
    for (QString& frame : frames) {
        // The pattern alone would let 99999 through, so the number is checked as well. A nick
        // outside the range stays unreplaced and shows up in the failed comparison.
        const auto match = nick.match(frame);
        if (match.hasMatch() && match.captured(1).toInt() <= 99998)
            frame = QStringLiteral("NICK justinfan#");
    }
    return frames;
}

class LiveChatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The address must be overridden before the client is made and joins, so that its
        // connections go to the fake server.
        AppConfig::Override({{"chat", {{"ircUrl", server.Url().toString().toStdString()}}}});
        // Removes a token that an earlier test may have left behind, so each test starts as a
        // guest.
        SignOut(false);
        chat = std::make_unique<LiveChatIRC>();
        // An inactive client drops chat lines, so without this the tests would see no messages.
        chat->IsActive = true;
        QObject::connect(chat.get(), &LiveChatIRC::MsgReceived,
                         [this](const ChatEvent& event) { events.append(Describe(event)); });
    }

    void TearDown() override
    {
        // The client goes first because its handler appends to `events`, which would otherwise be
        // destroyed before it: members are destroyed in reverse order of declaration.
        chat.reset();
        SignOut(false);
        AppConfig::ClearOverride();
    }

    static void SignIn()
    {
        // The token is stored encrypted under the application's token key, as the client expects
        // to find it. No change is announced, so the tests sign in before they join.
        Platform::ApplicationData::LocalSettings().Insert(
            Authentications::auth_key,
            *Quillet::Encryptions::EncrytionsWithKey::Encrypt(kToken, Corvane::Shared::TokenKey::Get(), true));
    }

    static void SignOut(bool announce)
    {
        // Removing the key does not by itself tell a running client; only the announced form
        // raises AuthChanged, which makes it close its sending socket.
        Platform::ApplicationData::LocalSettings().Remove(Authentications::auth_key);
        if (announce)
            emit Authentications::Events().AuthChanged(false);
    }

    void Join(const QString& channel, bool reset = false)
    {
        // Viewer_1 becomes the NICK of the sending socket only; the reading socket logs in as a
        // guest even when a user is signed in.
        CorvaneTest::Run(chat->LoadLiveChat(channel, QStringLiteral("Viewer_1"), std::nullopt, reset));
    }

    bool WaitForEvents(int count, int timeoutMs = 5000)
    {
        // The count covers every event since the test began, including the "Welcome!" of the join,
        // so one message after a join means waiting for 2.
        return WaitUntil([&] { return events.size() >= count; }, timeoutMs);
    }

    // Waits until the connection's frames stop at `count`, then gives them.
    QList<QString> FramesOf(int connection, int count)
    {
        // An ASSERT cannot be used in a function that returns a value, so a timeout is recorded as
        // a failure and the frames that did arrive are still returned for the comparison.
        EXPECT_TRUE(server.WaitForFrames(connection, count)) << "connection " << connection;
        return server.Frames(connection);
    }

    // Connections are numbered from 0 as they arrive. After a signed-in join the reading socket is
    // 0 and the sending socket 1; a reset then brings 2 and 3.
    FakeChatServer server;
    std::unique_ptr<LiveChatIRC> chat;
    QStringList events;
};

// ---- Joining, switching, reset ---------------------------------------------------------------

TEST_F(LiveChatTest, GuestLogsInAnonymouslyOnTheReadingSocketOnly)
{
    Join(QStringLiteral("chan"));
    EXPECT_EQ(V(GuestFrames(FramesOf(0, 6))), V(Logins(QStringLiteral("BLANKGUEST"), QStringLiteral("justinfan#"),
                                                  QStringLiteral("chan"))));
    EXPECT_EQ(V(events), V(QStringList({"text:Welcome!"})));
    // There is nothing to wait for when nothing should happen, so the pause gives a wrong second
    // connection or extra frame time to appear before the counts are checked.
    QThread::msleep(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.ConnectionCount(), 1);
    EXPECT_EQ(server.Frames(0).size(), 6);
}

TEST_F(LiveChatTest, SignedInUserLogsInOnBothSockets)
{
    SignIn();
    Join(QStringLiteral("chan"));
    EXPECT_EQ(V(GuestFrames(FramesOf(0, 6))), V(Logins(QStringLiteral("BLANKGUEST"), QStringLiteral("justinfan#"),
                                                  QStringLiteral("chan"))));
    EXPECT_EQ(V(FramesOf(1, 6)), V(Logins(QStringLiteral("oauth:") + kToken, QStringLiteral("Viewer_1"),
                                     QStringLiteral("chan"))));
    EXPECT_EQ(V(events), V(QStringList({"text:Welcome!"})));
}

TEST_F(LiveChatTest, SwitchingChannelPartsAndJoinsWithoutLoggingInAgain)
{
    SignIn();
    Join(QStringLiteral("a"));
    // The sending socket's login must be complete before the frames are cleared, or its late
    // frames would be counted among those of the switch.
    FramesOf(1, 6);
    server.Server().ClearFrames();
    Join(QStringLiteral("b"));
    EXPECT_EQ(V(FramesOf(0, 2)), V(QList<QString>({"PART #a", "JOIN #b"})));
    EXPECT_EQ(V(FramesOf(1, 2)), V(QList<QString>({"PART #a", "JOIN #b"})));
    EXPECT_EQ(server.ConnectionCount(), 2);
    EXPECT_EQ(V(events), V(QStringList({"text:Welcome!", "text:Welcome!"})));
}

TEST_F(LiveChatTest, TheSameChannelAgainDoesNothing)
{
    // The channel name is trimmed and lower-cased before it is compared, so "chan ", "chan" and "
    // Chan" are one channel and the later joins send nothing.
    Join(QStringLiteral("chan "));
    FramesOf(0, 6);
    Join(QStringLiteral("chan"));
    Join(QStringLiteral(" Chan"));
    QThread::msleep(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.Frames(0).size(), 6);
    EXPECT_EQ(V(events), V(QStringList({"text:Welcome!"})));
}

TEST_F(LiveChatTest, AJoinTakenOverWhileConnectingEndsQuietly)
{
    // Both loads are created before either is run to its end, so the second takes over the first.
    // The first must finish without an exception, and only "b" may reach the server, over one
    // connection and with one welcome.
    auto first = chat->LoadLiveChat(QStringLiteral("a"), QString(), std::nullopt, false);
    auto second = chat->LoadLiveChat(QStringLiteral("b"), QString(), std::nullopt, false);
    CorvaneTest::Run(std::move(first));
    CorvaneTest::Run(std::move(second));
    EXPECT_EQ(V(GuestFrames(FramesOf(0, 6))),
              V(Logins(QStringLiteral("BLANKGUEST"), QStringLiteral("justinfan#"), QStringLiteral("b"))));
    EXPECT_EQ(V(events), V(QStringList({"text:Welcome!"})));
    EXPECT_EQ(server.ConnectionCount(), 1);
}

TEST_F(LiveChatTest, ResetStartsOverWithFreshConnections)
{
    SignIn();
    Join(QStringLiteral("chan"));
    FramesOf(1, 6);
    // Without the reset flag a join of the same channel would do nothing; with it, both sockets
    // close and two new ones log in.
    Join(QStringLiteral("chan"), true);
    EXPECT_TRUE(server.Server().WaitForClosed(0));
    EXPECT_TRUE(server.Server().WaitForClosed(1));
    EXPECT_EQ(V(GuestFrames(FramesOf(2, 6))), V(Logins(QStringLiteral("BLANKGUEST"), QStringLiteral("justinfan#"),
                                                  QStringLiteral("chan"))));
    EXPECT_EQ(V(FramesOf(3, 6)), V(Logins(QStringLiteral("oauth:") + kToken, QStringLiteral("Viewer_1"),
                                     QStringLiteral("chan"))));

    // Reset alone forgets the channel, so joining it again logs in anew.
    chat->Reset();
    Join(QStringLiteral("chan"));
    EXPECT_EQ(GuestFrames(FramesOf(4, 6)).last(), "JOIN #chan");
}

TEST_F(LiveChatTest, ConnectionsDroppedOrClosedByTheServiceAreReconnectedAndRejoin)
{
    SignIn();
    Join(QStringLiteral("chan"));
    FramesOf(1, 6);
    server.Drop(0);   // the network drops the reading socket
    server.Close(1);  // the service closes the sending socket
    // Both come back, each as a new connection that logs in again.
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The two sockets may come back in either order, so they are found by nick rather than
            // by a fixed number. An index of 2 or more means a connection made after the first
            // pair.
            return server.ConnectionOf(QStringLiteral("justinfan")) >= 2
                   && server.ConnectionOf(QStringLiteral("Viewer_1")) >= 2;
        },
        8000));
    const int reading = server.ConnectionOf(QStringLiteral("justinfan"));
    const int sending = server.ConnectionOf(QStringLiteral("Viewer_1"));
    EXPECT_EQ(V(GuestFrames(FramesOf(reading, 6))), V(Logins(QStringLiteral("BLANKGUEST"), QStringLiteral("justinfan#"),
                                                        QStringLiteral("chan"))));
    EXPECT_EQ(V(FramesOf(sending, 6)), V(Logins(QStringLiteral("oauth:") + kToken, QStringLiteral("Viewer_1"),
                                           QStringLiteral("chan"))));

    // Messages flow again on the new reading socket; the service's RECONNECT starts over too.
    server.SendLines({PrivMsg(QStringLiteral("back")), QStringLiteral(":tmi.twitch.tv RECONNECT")}, reading);
    // Two events in all: the reconnected reading socket logs in and joins again, but "Welcome!" is
    // not raised a second time.
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(V(events), V(QStringList({"text:Welcome!", "msg:back"})));
    // Two original connections, two replacements and the one made after RECONNECT add up to five,
    // so the newest has index 4.
    ASSERT_TRUE(server.WaitForConnections(5, 8000));
    EXPECT_EQ(GuestFrames(FramesOf(4, 6)).last(), "JOIN #chan");
}

TEST_F(LiveChatTest, SignOutClosesTheSendingSocket)
{
    SignIn();
    Join(QStringLiteral("chan"));
    FramesOf(1, 6);
    SignOut(true);
    EXPECT_TRUE(server.Server().WaitForClosed(1));
    // With the sending socket gone, sending fails with an exception instead of falling back to the
    // reading socket.
    EXPECT_THROW(CorvaneTest::Run(chat->SendText(QStringLiteral("chan"), QStringLiteral("hi"))), std::runtime_error);
    // Nothing reconnects it, and the reading socket goes on.
    server.SendLines({PrivMsg(QStringLiteral("still here"))}, 0);
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(server.ConnectionCount(), 2);
}

// ---- Sending ---------------------------------------------------------------------------------

TEST_F(LiveChatTest, OutgoingTextCannotAddCommands)
{
    SignIn();
    Join(QStringLiteral("chan"));
    FramesOf(1, 6);
    server.Server().ClearFrames();
    // A line break would end the IRC command and let the rest run as another. Each CR, LF or NUL
    // becomes one space, so "hi\r\nJOIN" turns into "hi  JOIN" with two spaces and the whole text
    // stays one PRIVMSG.
    CorvaneTest::Run(chat->SendText(QStringLiteral(" Chan"), QStringLiteral("hi\r\nJOIN #other\nPART #chan\r")));
    CorvaneTest::Run(chat->SendText(QStringLiteral("chan"), QString(QStringLiteral("nul")) + QChar(0) + "x"));
    CorvaneTest::Run(chat->ColorUserName(QStringLiteral("chan"), QStringLiteral("#FF0000\r\nPART #chan")));
    EXPECT_EQ(V(FramesOf(1, 3)), V(QList<QString>({"PRIVMSG #chan :hi  JOIN #other PART #chan ", "PRIVMSG #chan :nul x",
                                              "PRIVMSG #chan :.color #FF0000  PART #chan "})));
    // Commands of a signed-in user leave by the sending socket alone, so the reading socket shows
    // no frame since the clearing.
    EXPECT_TRUE(server.Frames(0).isEmpty());
}

TEST_F(LiveChatTest, InvalidChannelNamesAreRefused)
{
    SignIn();
    // Callers give the bare name, so even "#chan" is refused. The list also covers a separator, a
    // line break, a name of 26 letters and a letter outside ASCII.
    const QString names[] = {"", " ", "two words", "chan;x", "#chan", "chan\r\nJOIN #x", QString(26, u'a'),
                             QString::fromUtf8("ch\xC3\xA4n")};
    for (const QString& name : names) {
        EXPECT_THROW(CorvaneTest::Run(chat->LoadLiveChat(name, QStringLiteral("Viewer_1"), std::nullopt, false)),
                     std::invalid_argument)
            << name.toStdString();
    }
    // The name is checked before anything is opened, so a refused join leaves no connection
    // behind.
    EXPECT_EQ(server.ConnectionCount(), 0);

    Join(QStringLiteral(" Mixed_Case_25 "));
    EXPECT_EQ(FramesOf(0, 6).last(), "JOIN #mixed_case_25");
    // Sending checks the name as well, even while a valid channel is joined. This is
    // invalid_argument, unlike the runtime_error for having no sending socket.
    for (const QString& name : names)
        EXPECT_THROW(CorvaneTest::Run(chat->SendText(name, QStringLiteral("x"))), std::invalid_argument);
}

TEST_F(LiveChatTest, GuestsCannotSend)
{
    Join(QStringLiteral("chan"));
    EXPECT_THROW(CorvaneTest::Run(chat->SendText(QStringLiteral("chan"), QStringLiteral("hi"))), std::runtime_error);
    EXPECT_THROW(CorvaneTest::Run(chat->ColorUserName(QStringLiteral("chan"), QStringLiteral("#FF0000"))),
                 std::runtime_error);
}

TEST(IrcConnectionTest, TheTokenTravelsOnlyEncryptedOrToThisMachine)
{
    EXPECT_TRUE(IrcConnection::MayCarrySecret(QUrl("wss://irc-ws.chat.twitch.tv:443")));
    EXPECT_TRUE(IrcConnection::MayCarrySecret(QUrl("ws://127.0.0.1:4000")));
    EXPECT_TRUE(IrcConnection::MayCarrySecret(QUrl("ws://[::1]:4000")));
    EXPECT_TRUE(IrcConnection::MayCarrySecret(QUrl("ws://localhost:4000")));
    EXPECT_FALSE(IrcConnection::MayCarrySecret(QUrl("ws://irc-ws.chat.twitch.tv:80")));
    EXPECT_FALSE(IrcConnection::MayCarrySecret(QUrl("ws://192.168.1.10:80")));
    EXPECT_FALSE(IrcConnection::MayCarrySecret(QUrl("http://127.0.0.1:80")));
}

// ---- Receiving -------------------------------------------------------------------------------

TEST_F(LiveChatTest, LinesOfAFrameAreRaisedInOrderAndABadLineStopsNothing)
{
    Join(QStringLiteral("chan"));
    // Only three of these eight lines may raise an event. The second has a repeated emotes tag
    // with a malformed value, and the others are a ROOMSTATE, a message for another channel, plain
    // garbage and tags without a command.
    server.SendLines({PrivMsg(QStringLiteral("one")),
                      PrivMsg(QStringLiteral("bad")).replace("tmi-sent-ts=1700000000000", "tmi-sent-ts=1700000000000;emotes=25"),
                      PrivMsg(QStringLiteral("two")), QStringLiteral("@emote-only=0 :tmi.twitch.tv ROOMSTATE #chan"),
                      PrivMsg(QStringLiteral("elsewhere"), QStringLiteral("other")), QStringLiteral("garbage"),
                      QStringLiteral("@only=tags"), PrivMsg(QStringLiteral("three"))},
                     0);
    ASSERT_TRUE(WaitForEvents(4));
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(V(events), V(QStringList({"text:Welcome!", "msg:one", "msg:two", "msg:three"})));
}

TEST_F(LiveChatTest, ABurstArrivesInOrder)
{
    Join(QStringLiteral("chan"));
    QStringList lines;
    QStringList expected{"text:Welcome!"};
    for (int i = 0; i < 200; ++i) {
        lines << PrivMsg(QString::number(i));
        expected << QStringLiteral("msg:%1").arg(i);
    }
    server.SendEach(lines, 0);  // 200 frames
    server.SendLines(lines, 0); // and all 200 in one frame
    // mid(1) copies the 200 messages without the welcome before they are appended, so the list
    // holds 1 + 200 + 200 = 401 texts, the number waited for below.
    expected << expected.mid(1);
    ASSERT_TRUE(WaitForEvents(401, 15000));
    EXPECT_EQ(V(events), V(expected));
}

TEST_F(LiveChatTest, GuestsGetModerationEventsAndNoticesFromTheReadingSocket)
{
    Join(QStringLiteral("chan"));
    // A CLEARCHAT with a target carries that user's id, while one without a target gives an empty
    // id. The USERNOTICE for a raid still raises an event, but an empty one, and the notice for
    // another channel raises none.
    server.SendLines({QStringLiteral("@room-id=1;target-user-id=42;tmi-sent-ts=1 :tmi.twitch.tv CLEARCHAT #chan :someone"),
                      QStringLiteral("@room-id=1;tmi-sent-ts=1 :tmi.twitch.tv CLEARCHAT #chan"),
                      QStringLiteral("@login=x;room-id=;target-msg-id=abc-1;tmi-sent-ts=1 :tmi.twitch.tv CLEARMSG #chan :oops"),
                      QStringLiteral("@msg-id=emote_only_on :tmi.twitch.tv NOTICE #chan :This room is now in emote-only mode."),
                      QStringLiteral("@msg-id=x :tmi.twitch.tv NOTICE #elsewhere :not ours"),
                      QStringLiteral("@msg-id=raid;room-id=1 :tmi.twitch.tv USERNOTICE #chan")},
                     0);
    ASSERT_TRUE(WaitForEvents(6));
    EXPECT_EQ(V(events), V(QStringList({"text:Welcome!", "clearchat:42", "clearchat:", "clearmsg:abc-1",
                                   "text:This room is now in emote-only mode.", "empty"})));
}

TEST_F(LiveChatTest, SignedInViewersSeeEachModerationEventOnceAndTheirOwnNotices)
{
    SignIn();
    Join(QStringLiteral("chan"));
    FramesOf(1, 6);
    // The target viewer_1 is the signed-in user in lower case. The ban of 600 seconds therefore
    // adds a personal text before its clearchat, while the second line, which has no duration,
    // gives only the clearchat.
    const QStringList moderation{
        QStringLiteral("@ban-duration=600;room-id=1;target-user-id=9;tmi-sent-ts=1 :tmi.twitch.tv CLEARCHAT #chan :viewer_1"),
        QStringLiteral("@room-id=1;target-user-id=9;tmi-sent-ts=1 :tmi.twitch.tv CLEARCHAT #chan :viewer_1"),
        QStringLiteral("@login=x;target-msg-id=abc-1;tmi-sent-ts=1 :tmi.twitch.tv CLEARMSG #chan :oops"),
        QStringLiteral("@msg-id=emote_only_on :tmi.twitch.tv NOTICE #chan :This room is now in emote-only mode."),
        PrivMsg(QStringLiteral("seen once"))};
    // Both sockets get the same lines, as both have joined the channel. The client must take
    // notices from the sending socket and the rest from the reading one, or events would appear
    // twice.
    server.SendLines(moderation, 1);
    server.SendLines(moderation, 0);
    server.SendLines({QStringLiteral("@msg-id=msg_ratelimit :tmi.twitch.tv NOTICE #chan :You are sending messages too quickly.")},
                     1);
    ASSERT_TRUE(WaitForEvents(7));
    QThread::msleep(100);
    QCoreApplication::processEvents();
    // The sending socket's events arrive on their own, so compare each socket's share in order.
    const QStringList reading{"text:You have been banned for 600s.", "clearchat:9", "clearchat:9", "clearmsg:abc-1",
                              "msg:seen once"};
    const QStringList sending{"text:This room is now in emote-only mode.", "text:You are sending messages too quickly."};
    QStringList fromReading;
    QStringList fromSending;
    // Events are sorted by their text, not by the socket they came from. A line taken from both
    // sockets would therefore show as an extra entry in one of the two lists.
    for (const QString& event : events.mid(1))
        (sending.contains(event) ? fromSending : fromReading) << event;
    EXPECT_EQ(events.first(), "text:Welcome!");
    EXPECT_EQ(V(fromReading), V(reading));
    EXPECT_EQ(V(fromSending), V(sending));
}

TEST_F(LiveChatTest, PingsAreAnsweredAndInactiveClientsDropLines)
{
    Join(QStringLiteral("chan"));
    chat->IsActive = false;
    server.SendLines({QStringLiteral("PING :tmi.twitch.tv"), PrivMsg(QStringLiteral("unseen"))}, 0);
    // The PONG shows that the client has reached this frame while inactive. Turning IsActive back
    // on without waiting could let "unseen" through.
    EXPECT_TRUE(server.WaitForFrame(0, QStringLiteral("PONG :tmi.twitch.tv")));
    chat->IsActive = true;
    server.SendLines({PrivMsg(QStringLiteral("seen"))}, 0);
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(V(events), V(QStringList({"text:Welcome!", "msg:seen"})));
}

TEST_F(LiveChatTest, TheChatDelayHoldsMessagesWithoutReorderingThem)
{
    CorvaneApi::napis::Models::ChatProperties props;
    props.ChatDelayDuration = 1.9;
    CorvaneTest::Run(chat->LoadLiveChat(QStringLiteral("chan"), QString(), props, false));
    server.SendLines({PrivMsg(QStringLiteral("held")),
                      QStringLiteral("@msg-id=slow_on :tmi.twitch.tv NOTICE #chan :This room is now in slow mode.")},
                     0);
    // Held a whole second (the fraction dropped); the notice, not held itself, waits its turn.
    EXPECT_FALSE(WaitForEvents(2, 600));
    ASSERT_TRUE(WaitForEvents(3, 5000));
    EXPECT_EQ(V(events), V(QStringList({"text:Welcome!", "msg:held", "text:This room is now in slow mode."})));
}

TEST(LiveChatDelayTest, TheDelayIsTheWholeSecondsOfTheChatProperties)
{
    const auto delay = [](std::optional<double> seconds) {
        std::optional<CorvaneApi::napis::Models::ChatProperties> props;
        if (seconds) {
            props.emplace();
            props->ChatDelayDuration = *seconds;
        }
        return LiveChatIRC::ChatDelayMs(props);
    };
    // The fraction is cut off, not rounded: 2.7 gives 2 seconds and 0.9 gives none. Negative
    // values and missing properties also mean no delay.
    EXPECT_EQ(delay(2.7), 2000);
    EXPECT_EQ(delay(1.0), 1000);
    EXPECT_EQ(delay(0.9), 0);
    EXPECT_EQ(delay(0), 0);
    EXPECT_EQ(delay(-3), 0);
    EXPECT_EQ(delay(std::nullopt), 0);
}

// ---- Ordering and reconnection pieces --------------------------------------------------------

TEST(OrderedDispatcherTest, ResultsComeBackInSubmissionOrderWhateverTheirFinishingOrder)
{
    CorvaneApi::LiveChat::OrderedDispatcher dispatcher;
    QStringList raised;
    QObject::connect(&dispatcher, &CorvaneApi::LiveChat::OrderedDispatcher::Ready,
                     [&](const ChatEvent& event) { raised << Describe(event); });
    QStringList expected;
    for (int i = 0; i < 16; ++i) {
        // Early work takes longest, so it finishes last.
        dispatcher.Submit([i] {
            // The first piece of work sleeps 64 ms and the last 4 ms. Each returns two events,
            // which must stay together and in order ahead of those of the next submission.
            QThread::msleep(static_cast<unsigned long>((16 - i) * 4));
            return QList<CorvaneApi::LiveChat::TimedEvent>{{QString::number(i), 0},
                                                            {QStringLiteral("%1b").arg(i), 0}};
        });
        expected << QStringLiteral("text:%1").arg(i) << QStringLiteral("text:%1b").arg(i);
    }
    // Work that throws adds no events, but it must still give up its turn, or "after" would wait
    // behind it for good.
    dispatcher.Submit([]() -> QList<CorvaneApi::LiveChat::TimedEvent> { throw std::runtime_error("lost"); });
    dispatcher.Submit([] { return QList<CorvaneApi::LiveChat::TimedEvent>{{QStringLiteral("after"), 0}}; });
    expected << QStringLiteral("text:after");
    ASSERT_TRUE(WaitUntil([&] { return raised.size() >= expected.size(); }, 5000));
    EXPECT_EQ(V(raised), V(expected));
}

TEST(IrcConnectionTest, ReconnectsWaitLongerEachTimeUntilTheServiceWelcomesTheLogin)
{
    FakeChatServer server;
    AppConfig::Override({{"chat", {{"ircUrl", server.Url().toString().toStdString()}}}});
    IrcConnection connection([] { return std::optional(CorvaneApi::LiveChat::IrcLogin{"pw", "justinfan1", false}); });
    // Without answers the server sends no welcome, so the first reconnect leaves the backoff
    // growing even though the socket itself opens.
    server.SetAnswering(false);
    CorvaneTest::Run(connection.Open());
    connection.Join(QStringLiteral("chan"));
    ASSERT_TRUE(server.WaitForFrames(0, 6));

    server.Drop(0);
    ASSERT_TRUE(WaitUntil([&] { return !connection.IsLoggedIn(); }, 5000));
    // The value is the delay for the attempt after the one now pending, so it has already doubled
    // from 1000 to 2000 once the drop is noticed.
    EXPECT_EQ(connection.NextReconnectDelayMs(), 2000); // this attempt waits 1 s
    ASSERT_TRUE(server.WaitForConnections(2, 5000));
    ASSERT_TRUE(server.WaitForFrames(1, 6));
    EXPECT_EQ(server.Frames(1).last(), "JOIN #chan");

    // Answers are switched on before the drop so that the third login is welcomed. The delay still
    // doubles to 4000 first, because a new connection alone does not reset it.
    server.SetAnswering(true);
    server.Drop(1);
    ASSERT_TRUE(WaitUntil([&] { return !connection.IsLoggedIn(); }, 5000));
    EXPECT_EQ(connection.NextReconnectDelayMs(), 4000); // this attempt waits 2 s
    ASSERT_TRUE(server.WaitForConnections(3, 5000));
    // The welcome after this login starts the backoff over.
    ASSERT_TRUE(WaitUntil([&] { return connection.NextReconnectDelayMs() == 1000; }, 5000));
    AppConfig::ClearOverride();
}

} // namespace
