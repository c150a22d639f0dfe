/*
 * Runs the chat panel against fake chat, emote, GraphQL and REST servers on the local machine. A
 * test loads a channel or a video, then either has the fake chat server write raw lines to the
 * panel's own connection or emits ready-made events from the panel's clients, and reads the list
 * back as short strings. Moderation and completion cases come from JSON fixture files, one test
 * per file. The configuration, stored token, current user and emote sets are process-wide, so the
 * fixture prepares them before it builds the panel and destroys the panel before it clears the
 * configuration. A test that needs a sending connection signs in before it loads.
 */
#include "Config/AppConfig.h"
#include "Encryptions/EncrytionsWithKey.h"
#include "FakeChatServer.h"
#include "FakeCommentsService.h"
#include "FakeEmoteServices.h"
#include "FakeGqlService.h"
#include "FakeRestService.h"
#include "LiveChat/LiveChatIRC.h"
#include "LiveChat/ReChatManager.h"
#include "MainPage.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "TestPlaybackSession.h"
#include "TokenKey.h"
#include "UserControls/Chat/ChatListView.h"
#include "UserControls/Chat/ChatSuggestBox.h"
#include "UserControls/Chat/LiveChat.h"
#include "UserControls/Chat/MessageTB.h"
#include "WaitUntil.h"
#include "WidgetInput.h"
#include "napis/Authentications.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Corvane::ChatItem;
using Corvane::ChatMessageVM;
using Corvane::ChatSuggestBox;
using Corvane::LiveChat;
using Corvane::UserNoticeVM;
using CorvaneApi::LiveChat::ChatEvent;
using CorvaneApi::napis::Authentications;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::WaitUntil;
using json = nlohmann::ordered_json;
namespace Data = CorvaneApi::Data;

const QString kLogin = CorvaneFakes::FakeEmoteServices::ChannelLogin; // "corvanetest"
const QString kChannelId = CorvaneFakes::FakeEmoteServices::ChannelId;
const QString kVideo = QStringLiteral("v77");

// Fills in just the login and the id, which is what the loads here are told about a channel.
std::shared_ptr<LiveChat::UserNode> Channel(const QString& login, const QString& id)
{
    auto channel = std::make_shared<LiveChat::UserNode>();
    channel->Login = login;
    channel->Id = id;
    return channel;
}

// Takes four strings in a row, so a swapped pair still compiles. The order is message id, user id,
// name, text, the same as in the JSON case files.
Data::ChatMessage Line(const QString& id, const QString& userId, const QString& name, const QString& text)
{
    Data::ChatMessage message;
    message.Id = id;
    message.UserId = userId;
    message.DisplayName = name;
    message.Content = text;
    return message;
}

// A chat line of the service in `channel`.
QString PrivMsg(const QString& text, const QString& channel = kLogin, const QString& extraTags = {})
{
    // The message id is the hash of the text, so two lines with the same text share an id. The
    // sender is fixed as Viewer with user id 7, and `extraTags` becomes the value of the emotes
    // tag: "25:0-4" gives "emotes=25:0-4". The four values go into one arg() call, which replaces
    // them in a single pass, so a "%1" inside the text stays as it is.
    return QStringLiteral("@badges=;color=#FF0000;display-name=Viewer;emotes=%4;id=%1;mod=0;subscriber=0;"
                          "tmi-sent-ts=1700000000000;turbo=0;user-id=7 :viewer!viewer@viewer.tmi.twitch.tv "
                          "PRIVMSG #%2 :%3")
        .arg(QString::number(qHash(text)), channel, text, extraTags);
}

// An item of the list as short text: "msg:<text>", "notice:<notice>/<attached text>",
// "text:<text>", with " (deleted)" for a line that moderation marked.
QString Describe(const ChatItem& item)
{
    // Tries the two pointer kinds first and treats the rest as plain text; std::get throws if an
    // item is of yet another kind.
    if (const auto* line = std::get_if<std::shared_ptr<ChatMessageVM>>(&item))
        return QStringLiteral("msg:") + (*line)->Data()->Content
            + ((*line)->IsDeletedMsg() ? QStringLiteral(" (deleted)") : QString());
    if (const auto* notice = std::get_if<std::shared_ptr<UserNoticeVM>>(&item)) {
        QString text = QStringLiteral("notice:") + (*notice)->Data.Notice;
        if ((*notice)->Data.Message)
            text += QLatin1Char('/') + (*notice)->Data.Message->Content;
        return text + ((*notice)->IsDeletedMsg() ? QStringLiteral(" (deleted)") : QString());
    }
    return QStringLiteral("text:") + std::get<QString>(item);
}

// Turns the list into std::string so that a failed comparison prints readable text, which gtest
// does for standard strings in a vector.
std::vector<std::string> V(const QStringList& texts)
{
    std::vector<std::string> out;
    for (const QString& text : texts)
        out.push_back(text.toStdString());
    return out;
}

// The condition never holds, so the wait uses up its full time. It stands before checks that
// something did not happen, where there is no event to wait for.
void Pause(int ms)
{
    WaitUntil([] { return false; }, ms);
}

// The chat panel with every service it talks to on 127.0.0.1: the chat, the badge and emote
// services, the chat properties and the video comments. Nobody is signed in at the start and
// the process-wide badge and emote sets are empty.
class LiveChatBench : public ::testing::Test {
protected:
    LiveChatBench()
    {
        // The emote services supply the base configuration and the other fakes are patched over
        // it. merge_patch merges objects key by key, so entries that a patch does not name
        // survive.
        json config = emotes.Config();
        config.merge_patch({ { "chat", { { "ircUrl", chat.Url().toString().toStdString() } } },
            { "service", { { "restRoot", rest.BaseUrl().toString().toStdString() } } } });
        config.merge_patch(gql.ConfigPatch());
        // The override has to be in place before the panel is built at the end of this
        // constructor, so that the panel meets the fake addresses from its first moment.
        Corvane::Shared::AppConfig::Override(config);
        SignOut();
        // These sets belong to the class, not to a panel, and outlive the test that loaded them.
        // Without the reset, the check that a failed service leaves `BTTVEmotes` null would depend
        // on which test ran before.
        LiveChat::GlobalBadges.reset();
        LiveChat::BTTVEmotes.reset();
        LiveChat::FfzEmotes.reset();
        panel = std::make_unique<LiveChat>();
    }

    // The panel goes first, while the servers, the token and the configuration it was built with
    // still exist. The override is cleared last.
    ~LiveChatBench() override
    {
        panel.reset();
        SignOut();
        Corvane::MainPage::User.reset();
        Corvane::Shared::AppConfig::ClearOverride();
    }

    // Stores an encrypted token and sets the current user, but raises no signal; a test that wants
    // a running panel to notice emits AuthChanged itself. The assertion returns from this function
    // alone, so a failure here is recorded while the calling test goes on.
    static void SignIn()
    {
        const auto stored = Quillet::Encryptions::EncrytionsWithKey::Encrypt(
            QStringLiteral("chat-token"), Corvane::Shared::TokenKey::Get(), true);
        ASSERT_TRUE(stored.has_value());
        Authentications::SetValue(Authentications::auth_key, *stored);
        CorvaneApi::napis::Models::User user;
        user.Login = QStringLiteral("viewer");
        Corvane::MainPage::User = user;
    }

    // Removes the stored token and leaves `MainPage::User` as it is; the destructor resets that
    // separately.
    static void SignOut() { Authentications::RemoveKey(Authentications::auth_key); }

    // Returns when the load has finished. A load that fails comes out of here as an exception,
    // which the failed-badges test relies on.
    void LoadLive(bool refresh = false) { CorvaneTest::Run(panel->LoadData(Channel(kLogin, kChannelId), false, nullptr, refresh)); }

    // Finds the connection by its nickname: "justinfan" is the start of the names the chat service
    // accepts for anonymous readers. It is looked up anew on each call, because a sign-in change
    // makes the panel open new connections. Tests require a result of at least 0 before they use
    // it as an index.
    int Reading() const { return chat.ConnectionOf(QStringLiteral("justinfan")); }

    QStringList Texts() const
    {
        QStringList texts;
        for (const ChatItem& item : panel->msgs().Items())
            texts << Describe(item);
        return texts;
    }

    // Raises events as the live client does, all before the panel takes them, so they make
    // one batch; then lets the panel take them.
    void Raise(const QList<ChatEvent>& events, bool replay = false)
    {
        // Emitting alone changes nothing in the list yet. The `replay` flag picks which of the
        // panel's two clients appears as the source, and that decides whether the names count as
        // recent chatters.
        for (const ChatEvent& event : events) {
            if (replay)
                emit panel->ReChatClient()->MsgReceived(event);
            else
                emit panel->LiveChatClient()->MsgReceived(event);
        }
        // Delivers just the queued calls addressed to the panel, at once and without running the
        // rest of the event loop. The list can therefore be read right after this returns, with no
        // waiting.
        QCoreApplication::sendPostedEvents(panel.get(), QEvent::MetaCall);
    }

    // Looks the box up on each call instead of keeping a pointer, since some tests replace the
    // panel and a kept pointer would then dangle.
    ChatSuggestBox* SendTB() const { return panel->findChild<ChatSuggestBox*>(QStringLiteral("SendTB")); }

    CorvaneFakes::FakeChatServer chat;
    // Channel points and the emote picker's sets; operations without an answer fail.
    CorvaneFakes::FakeGqlService gql { CorvaneTest::FixturesDir(QStringLiteral("gql")) };
    // The constructor body asks this member for the base configuration, and tests replace its
    // answers to make single services fail.
    CorvaneFakes::FakeEmoteServices emotes { CorvaneTest::FixturesDir(QStringLiteral("emotes")) };
    // Shared by the two services declared after it, which hold their routes on this server.
    // Members are built in declaration order, so it has to stay above them.
    CorvaneFakes::FakeHttpServer rest;
    CorvaneFakes::FakeRestService restService { rest };
    CorvaneFakes::FakeCommentsService comments { rest };
    // Empty until the constructor body fills it, because the panel must not exist before the
    // configuration is overridden. Being declared last also means it would be destroyed ahead of
    // the servers.
    std::unique_ptr<LiveChat> panel;
};

// ---- Live loads ----------------------------------------------------------------------------

TEST_F(LiveChatBench, ALiveLoadShowsTheLinesInTheOrderTheyArrived)
{
    LoadLive();
    EXPECT_FALSE(panel->IsLoading());
    EXPECT_TRUE(panel->StatusText().isEmpty());
    ASSERT_GE(Reading(), 0);
    QStringList lines;
    // The welcome line precedes the chat, so the full list is 1 + 40 = 41 items.
    QStringList expected { QStringLiteral("text:Welcome!") };
    for (int i = 0; i < 40; ++i) {
        lines << PrivMsg(QStringLiteral("line %1").arg(i));
        expected << QStringLiteral("msg:line %1").arg(i);
    }
    // The forty lines go out through both send calls of the fake server, twenty each, so the order
    // has to hold within each half and across the change between them.
    chat.SendEach(lines.mid(0, 20), Reading());
    chat.SendLines(lines.mid(20), Reading());
    ASSERT_TRUE(WaitUntil([&] { return panel->msgs().Count() == 41; }, 10000)) << panel->msgs().Count();
    EXPECT_EQ(V(Texts()), V(expected));
    // All forty lines come from the same sender, so the recent chatters hold one name, and in
    // lower case although the line says "Viewer".
    EXPECT_EQ(V(panel->Users()), V({ QStringLiteral("viewer") }));
    EXPECT_TRUE(panel->LiveChatClient()->IsActive);
    EXPECT_FALSE(panel->ReChatClient()->IsActive);
}

TEST_F(LiveChatBench, LoadingTheSameChannelAgainKeepsItsConnectionAndSaysNoWelcome)
{
    LoadLive();
    chat.SendLines({ PrivMsg(QStringLiteral("before")) }, Reading());
    ASSERT_TRUE(WaitUntil([&] { return panel->msgs().Count() == 2; }));
    // Taken after the first line has arrived, when the connections of the first load are up. The
    // second load must not raise it.
    const int connections = chat.ConnectionCount();

    LoadLive();
    Pause(200);
    // The reload empties the list of its two items, and no new welcome appears because the channel
    // was never left.
    EXPECT_EQ(panel->msgs().Count(), 0) << Texts().join(u'|').toStdString();
    EXPECT_EQ(chat.ConnectionCount(), connections);
    chat.SendLines({ PrivMsg(QStringLiteral("after")) }, Reading());
    ASSERT_TRUE(WaitUntil([&] { return panel->msgs().Count() == 1; }));
    EXPECT_EQ(V(Texts()), V({ QStringLiteral("msg:after") }));
}

TEST_F(LiveChatBench, ASignInChangeRejoinsTheChatOnFreshConnections)
{
    LoadLive();
    // The single item is the welcome, the same content the list must show again after the rejoin.
    ASSERT_EQ(panel->msgs().Count(), 1);
    const int connections = chat.ConnectionCount();
    auto* signIn = panel->findChild<QLabel*>(QStringLiteral("SignInBorder"));
    // The panel is never shown in this test, so isVisible() would be false for every child.
    // isVisibleTo() tells whether the child would appear if the panel did.
    EXPECT_TRUE(signIn->isVisibleTo(panel.get()));

    // Whatever else listens to the sign-in looks the user up here, with a picture on this server.
    rest.Route("GET", QStringLiteral("/helix/users"), [this](const auto&) {
        const std::string picture = rest.BaseUrl().toString().toStdString() + "/viewer.png";
        return FakeResponse::Json(QByteArray::fromStdString(
            json { { "data", { { { "id", "12345" }, { "login", "viewer" }, { "profile_image_url", picture } } } } }.dump()));
    });
    SignIn();
    emit Authentications::Events().AuthChanged(true);
    // The list already reads "Welcome!" and no load is running before the signal, so those two
    // conditions alone would pass at once. The higher connection count proves that the rejoin has
    // begun; the other two prove that it has ended.
    ASSERT_TRUE(WaitUntil([&] { return chat.ConnectionCount() > connections && Texts() == QStringList { "text:Welcome!" }
                                    && !panel->IsLoading(); }, 10000));
    EXPECT_FALSE(signIn->isVisibleTo(panel.get()));
    EXPECT_TRUE(WaitUntil([&] { return !chat.IsOpen(0); })) << "the old reading connection is closed";
    // The picture lookup of other listeners ends before the servers go.
    WaitUntil([&] { return !rest.Requests().isEmpty() && rest.Requests().last().path == QStringLiteral("/viewer.png"); }, 2000);
}

TEST_F(LiveChatBench, AFailedEmoteServiceStillFinishesTheLoadWithTheServicesEmotes)
{
    // Both third-party emote services fail, yet the load must not throw. Compare the badge service
    // further down, whose failure does end the load.
    emotes.AnswerAllWith(emotes.Bttv, FakeResponse::Text("down", 503));
    emotes.AnswerAllWith(emotes.Ffz, FakeResponse::Text("down", 503));
    LoadLive();
    EXPECT_FALSE(panel->IsLoading());
    EXPECT_TRUE(panel->StatusText().isEmpty());
    EXPECT_EQ(LiveChat::BTTVEmotes, nullptr) << "asked for again by a later load";

    // The tag value says emote 25 covers characters 0 to 4, which are the five letters of "Kappa".
    chat.SendLines({ PrivMsg(QStringLiteral("Kappa hi"), kLogin, QStringLiteral("25:0-4")) }, Reading());
    ASSERT_TRUE(WaitUntil([&] { return panel->msgs().Count() == 2; }));
    // Index 0 is the welcome line, so the chat line is at index 1.
    const auto& line = std::get<std::shared_ptr<ChatMessageVM>>(panel->msgs().At(1));
    ASSERT_TRUE(line->Data()->Emoticons.has_value());
    // The one emote comes from the line's own tag, which is why it is found with both services
    // down.
    ASSERT_EQ(line->Data()->Emoticons->size(), 1);
}

TEST_F(LiveChatBench, AFailedLoadStopsTheRingAndSaysSo)
{
    emotes.AnswerAllWith(emotes.Badges, FakeResponse::Text("down", 500));
    // The exception reaches the caller, and the panel must still have left the loading state and
    // set its message by then.
    EXPECT_ANY_THROW(LoadLive());
    EXPECT_FALSE(panel->IsLoading());
    EXPECT_EQ(panel->StatusText(), QStringLiteral("The chat could not be loaded."));

    // The next load that works clears the message.
    emotes.AnswerAllWith(emotes.Badges, FakeResponse::Json(emotes.Fixture(QStringLiteral("badges-channel.json"))));
    // The same channel is asked for again, and this time the welcome does appear, unlike on a
    // reload of a channel that had loaded.
    LoadLive();
    EXPECT_TRUE(panel->StatusText().isEmpty());
    EXPECT_EQ(V(Texts()), V({ QStringLiteral("text:Welcome!") }));
}

// ---- Overlapping loads ---------------------------------------------------------------------

class OverlappingLoads : public LiveChatBench {
protected:
    // Lets a test stop one load in the middle: set `heldId`, start the load without running it to
    // its end, wait until HeldCount() is 1, act, then call ReleaseHeld() and run the load to its
    // end.
    OverlappingLoads()
    {
        // Every channel has the badges of the test channel; the answer for `heldId` waits.
        const QByteArray badges = emotes.Fixture(QStringLiteral("badges-channel.json"));
        // The handler outlives this constructor, so it holds its own copy of the badge data.
        emotes.Badges.RoutePrefix("GET", QStringLiteral("/v1/badges/channels/"), [this, badges](const auto& request) {
            FakeResponse answer = FakeResponse::Json(badges);
            // The id is compared with a slash on both sides, so "999" does not match a path that
            // contains 1999.
            if (!heldId.isEmpty() && request.path.contains(QLatin1Char('/') + heldId + QLatin1Char('/'))) {
                // Cleared on the first match, so one request is held and a later one for the same
                // channel is answered straight away.
                heldId.clear();
                answer.Held();
            }
            return answer;
        });
    }

    // Keeps the joins and parts in the order sent, so a channel that was joined by mistake and
    // then left again still shows up.
    QStringList JoinsOf(int connection) const
    {
        QStringList joins;
        for (const QString& frame : chat.Frames(connection))
            if (frame.startsWith(QStringLiteral("JOIN ")) || frame.startsWith(QStringLiteral("PART ")))
                joins << frame;
        return joins;
    }

    // The channel id whose next badge request is to wait; empty means that nothing is held.
    QString heldId;
};

TEST_F(OverlappingLoads, LinesOfTheChannelLeftNeverReachTheNextChannelsList)
{
    LoadLive();
    const int reading = Reading();
    heldId = QStringLiteral("999");
    // The load is started but not yet run to its end. It stops at the held badge request, which
    // leaves the panel between two channels while the old connection is still open.
    auto next = panel->LoadData(Channel(QStringLiteral("other"), QStringLiteral("999")), false, nullptr, false);
    ASSERT_TRUE(WaitUntil([&] { return emotes.Badges.HeldCount() == 1; }));
    EXPECT_TRUE(panel->IsLoading());

    // This line reaches the panel after the list was emptied for the next channel and before that
    // channel is ready, which is the moment it could slip in.
    chat.SendLines({ PrivMsg(QStringLiteral("stale"), kLogin) }, reading);
    Pause(300);
    EXPECT_EQ(panel->msgs().Count(), 0) << Texts().join(u'|').toStdString();

    emotes.Badges.ReleaseHeld();
    CorvaneTest::Run(std::move(next));
    EXPECT_EQ(V(Texts()), V({ QStringLiteral("text:Welcome!") }));
    // Both lines travel over the one connection that has served both channels, so the channel name
    // in the line is what tells them apart. The old channel's line goes first: once "new" is in
    // the list, the other has already had its turn.
    chat.SendLines({ PrivMsg(QStringLiteral("left behind"), kLogin), PrivMsg(QStringLiteral("new"), QStringLiteral("other")) },
        reading);
    ASSERT_TRUE(WaitUntil([&] { return panel->msgs().Count() == 2; }));
    // A count of 2 could be passed on the way to 3, so the list gets a little more time before it
    // is compared.
    Pause(100);
    EXPECT_EQ(V(Texts()), V({ QStringLiteral("text:Welcome!"), QStringLiteral("msg:new") }));
}

TEST_F(OverlappingLoads, LeavingDropsTheLinesAndSendsNothingUntilTheNextChannelIsJoined)
{
    // Comes before the load so that the load opens a connection under the viewer's own name, which
    // is the one that sends.
    SignIn();
    LoadLive();
    const int sending = chat.ConnectionOf(QStringLiteral("viewer"));
    ASSERT_GE(sending, 0);
    ASSERT_GT(panel->msgs().Count(), 0);

    // Searches what the server received on the sending connection, so it catches a message that
    // got out even if the panel reported a failure.
    const auto sentToOldChannel = [&] {
        for (const QString& frame : chat.Frames(sending))
            if (frame.startsWith(QStringLiteral("PRIVMSG #corvanetest :and here")))
                return true;
        return false;
    };
    // Submits and expects a refusal: the text stays and the status says something. It runs twice,
    // once with no channel at all and once while the next channel is still loading.
    const auto trySend = [&] {
        SendTB()->SetText(QStringLiteral("and here"));
        CorvaneTest::Run(panel->SendTB_QuerySubmitted(SendTB()->Text(), {}));
        EXPECT_EQ(SendTB()->Text(), QStringLiteral("and here")) << "the box keeps the text";
        EXPECT_FALSE(panel->StatusText().isEmpty());
    };

    panel->Leave();
    EXPECT_EQ(panel->msgs().Count(), 0) << "the channel left shows no lines";
    trySend();

    heldId = QStringLiteral("999");
    auto next = panel->LoadData(Channel(QStringLiteral("other"), QStringLiteral("999")), false, nullptr, false);
    ASSERT_TRUE(WaitUntil([&] { return emotes.Badges.HeldCount() == 1; }));
    trySend();
    // A message sent by mistake would need time to reach the server, so the check for its absence
    // waits first.
    Pause(200);
    EXPECT_FALSE(sentToOldChannel());

    emotes.Badges.ReleaseHeld();
    CorvaneTest::Run(std::move(next));
    // The box still holds "and here" from the last refused attempt, so this submits the very same
    // text. It now goes to the new channel over the same connection.
    CorvaneTest::Run(panel->SendTB_QuerySubmitted(SendTB()->Text(), {}));
    EXPECT_TRUE(chat.WaitForFrame(sending, QStringLiteral("PRIVMSG #other :and here")));
    EXPECT_TRUE(SendTB()->Text().isEmpty());
    EXPECT_FALSE(sentToOldChannel());
}

TEST_F(OverlappingLoads, ASlowerEarlierLoadNeverOverwritesALaterOne)
{
    heldId = kChannelId;
    auto first = panel->LoadData(Channel(kLogin, kChannelId), false, nullptr, false);
    ASSERT_TRUE(WaitUntil([&] { return emotes.Badges.HeldCount() == 1; }));
    // The hold was used up by the first load, so the second runs through to its end while the
    // first is still waiting.
    CorvaneTest::Run(panel->LoadData(Channel(QStringLiteral("other"), QStringLiteral("999")), false, nullptr, false));
    ASSERT_EQ(V(Texts()), V({ QStringLiteral("text:Welcome!") }));

    emotes.Badges.ReleaseHeld();
    // The overtaken load must end quietly when its answer finally comes: no exception, and no
    // effect on the panel.
    EXPECT_NO_THROW(CorvaneTest::Run(std::move(first)));
    Pause(200);
    EXPECT_EQ(panel->Channel()->Login, QStringLiteral("other"));
    // A single join shows that the earlier load did not join its channel before the later one took
    // over, nor afterwards.
    EXPECT_EQ(V(JoinsOf(Reading())), V({ QStringLiteral("JOIN #other") }));
    EXPECT_FALSE(panel->IsLoading());
    EXPECT_EQ(V(Texts()), V({ QStringLiteral("text:Welcome!") }));
}

// ---- Moderation, as a table ----------------------------------------------------------------

json ReadJson(const QString& path)
{
    // A file that cannot be opened is recorded as a failure and read as an empty object; text that
    // is not valid JSON makes parse() throw.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return json::object();
    }
    return json::parse(file.readAll().toStdString());
}

// Called while gtest registers the tests, before any fixture exists. A new JSON file in the folder
// becomes a new test without a change here.
std::vector<std::string> CaseNames(const QString& area)
{
    std::vector<std::string> names;
    // Sorted by name, so the cases run in the same order everywhere. chopped(5) cuts off ".json".
    for (const QString& file : QDir(CorvaneTest::FixturesDir(area)).entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name))
        names.push_back(file.chopped(5).toStdString());
    return names;
}

// gtest accepts letters, digits and underscores in a test name, so a file called "own-line"
// becomes "own_line". The parameter keeps the real file name, which is needed to open it. Two
// files that differ just in such characters would get the same name, which gtest rejects.
std::string CaseName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    // The cast matters because std::isalnum is undefined for negative values, and a plain char can
    // be negative.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Throws when the value is not a string, so a number or null in a case file stops the test instead
// of passing as empty text.
QString Q(const json& value)
{
    return QString::fromStdString(value.get<std::string>());
}

Data::ChatMessage LineOf(const json& fields)
{
    return Line(Q(fields[0]), Q(fields[1]), Q(fields[2]), Q(fields[3]));
}

// {"msg": [id, user id, name, text]}, {"notice": [text, line or null]}, {"clearmsg": id},
// {"clearchat": user id}, {"text": text}.
ChatEvent EventOf(const json& event)
{
    // The first key found decides the kind of event, and an object with none of the first four is
    // read as plain text.
    if (event.contains("msg"))
        return LineOf(event["msg"]);
    if (event.contains("notice")) {
        Data::UserNotice notice;
        notice.Notice = Q(event["notice"][0]);
        // With null as second element the notice stands alone: ["resub", null] is later described
        // as "notice:resub". With a line whose text is "hi" it becomes "notice:resub/hi".
        if (!event["notice"][1].is_null())
            notice.Message = LineOf(event["notice"][1]);
        return notice;
    }
    // This form names one message by its id, while the next names a user and so can concern
    // several lines. That is why the case lines carry both ids.
    if (event.contains("clearmsg"))
        return Data::ClearMsg { Q(event["clearmsg"]) };
    if (event.contains("clearchat"))
        return Data::ClearChat { Q(event["clearchat"]) };
    return Q(event["text"]);
}

// Keeps the order of the file, which matters because a moderation event can refer to lines that
// come before it in the same list.
QList<ChatEvent> EventsOf(const json& list)
{
    QList<ChatEvent> events;
    for (const json& event : list)
        events << EventOf(event);
    return events;
}

// Adds a file name to the bench as the parameter; each case gets its own panel and servers.
class ModerationCase : public LiveChatBench, public testing::WithParamInterface<std::string> {};

TEST_P(ModerationCase, MarksAsListed)
{
    const json c = ReadJson(CorvaneTest::FixturesDir(QStringLiteral("livechat/moderation")) + QLatin1Char('/')
        + QString::fromStdString(GetParam()) + QStringLiteral(".json"));
    SCOPED_TRACE(c.value("case", ""));
    // The first call puts its lines into the list, and the second arrives as a separate batch. A
    // moderation event in the second can thus meet lines already shown as well as lines of its own
    // batch, which are not in the list yet.
    Raise(EventsOf(c["shown"]));
    Raise(EventsOf(c["batch"]));
    QStringList expected;
    // The expected entries use the wording of Describe(), including the " (deleted)" ending.
    for (const json& text : c["expected"])
        expected << Q(text);
    EXPECT_EQ(V(Texts()), V(expected));
}

INSTANTIATE_TEST_SUITE_P(LiveChat, ModerationCase, testing::ValuesIn(CaseNames(QStringLiteral("livechat/moderation"))),
    CaseName);

// ---- The list cap and the recent chatters --------------------------------------------------

TEST_F(LiveChatBench, TheListKeepsAtMost99LinesAndMakesItemsOnlyForThoseKept)
{
    // How many lines are in the list beforehand, how many then arrive in one batch, and how many
    // the list must hold afterwards.
    struct Case {
        int shown;
        int batch;
        int count;
    };
    // The cases lie on both sides of the limit. For 60 shown and 40 arriving there are 100 lines,
    // numbered 0 to 99; 99 stay, so the first is m1 and the last m99. For 50 and 250 there are
    // 300, so the list runs from m201 to m299.
    for (const Case c : { Case { 10, 5, 15 }, Case { 0, 99, 99 }, Case { 0, 100, 99 }, Case { 60, 39, 99 },
             Case { 60, 40, 99 }, Case { 99, 1, 99 }, Case { 50, 250, 99 } }) {
        SCOPED_TRACE(testing::Message() << c.shown << " shown, " << c.batch << " arriving");
        // A new panel for each case, so neither lines nor names carry over from the one before.
        panel = std::make_unique<LiveChat>();
        // Runs on from the first batch into the second, so it ends as the total number of lines
        // and each line has its own id, name and text.
        int n = 0;
        QList<ChatEvent> shown;
        for (int i = 0; i < c.shown; ++i, ++n)
            shown << Line(QString::number(n), QStringLiteral("u"), QStringLiteral("N%1").arg(n), QStringLiteral("m%1").arg(n));
        Raise(shown);
        QList<ChatEvent> batch;
        for (int i = 0; i < c.batch; ++i, ++n)
            batch << Line(QString::number(n), QStringLiteral("u"), QStringLiteral("N%1").arg(n), QStringLiteral("m%1").arg(n));
        int inserted = 0;
        // Connected after the first batch, so it counts the rows of the second alone. Both row
        // numbers are inclusive, hence the + 1.
        QObject::connect(&panel->msgs(), &QAbstractItemModel::rowsInserted,
            [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
        Raise(batch);
        ASSERT_EQ(panel->msgs().Count(), c.count);
        EXPECT_EQ(Texts().first(), QStringLiteral("msg:m%1").arg(n - c.count));
        EXPECT_EQ(Texts().last(), QStringLiteral("msg:m%1").arg(n - 1));
        // For 50 shown and 250 arriving this is 99, not 250: the 151 arriving lines that could not
        // stay are dropped before they reach the list.
        EXPECT_EQ(inserted, std::min(c.batch, c.count)) << "only the lines kept become items";
        // Every line feeds the recent chatters, kept or not.
        EXPECT_EQ(panel->Users().last(), QStringLiteral("n%1").arg(n - 1));
        // The names are all different, so the count is the number of lines until it stops at 20;
        // the smallest case has 15.
        EXPECT_EQ(panel->Users().size(), std::min(n, 20));
    }
}

TEST_F(LiveChatBench, RecentChattersKeepTheTwentyNewestDistinctNames)
{
    QList<ChatEvent> events;
    // Makes User0 to User20, one more than fits, so user0 drops out and user1 is the oldest left.
    for (int i = 0; i < 21; ++i)
        events << Line(QString::number(i), QStringLiteral("u"), QStringLiteral("User%1").arg(i), QStringLiteral("x"));
    Raise(events);
    ASSERT_EQ(panel->Users().size(), 20);
    EXPECT_EQ(panel->Users().first(), QStringLiteral("user1")) << "the 21st name pushes out the oldest";

    Data::UserNotice notice;
    notice.Notice = QStringLiteral("resub");
    notice.Message = Line(QStringLiteral("n"), QStringLiteral("u"), QStringLiteral("Nia"), QStringLiteral("hi"));
    // USER5 is already known despite its case and stays at index 4. Nia, the author of the line
    // attached to the notice, is new and pushes out user1, so user5 moves down to index 3 and
    // user2 comes first.
    Raise({ Line(QStringLiteral("r"), QStringLiteral("u"), QStringLiteral("USER5"), QStringLiteral("again")), notice });
    EXPECT_EQ(panel->Users().at(3), QStringLiteral("user5")) << "a repeated name keeps its place";
    EXPECT_EQ(panel->Users().first(), QStringLiteral("user2"));
    EXPECT_EQ(panel->Users().last(), QStringLiteral("nia"));

    // The second argument sends the line through the replay client instead of the live one.
    Raise({ Line(QStringLiteral("z"), QStringLiteral("u"), QStringLiteral("Zed"), QStringLiteral("replayed")) }, true);
    EXPECT_FALSE(panel->Users().contains(QStringLiteral("zed"))) << "replayed lines feed no names";
}

// ---- Replay --------------------------------------------------------------------------------

class ReplayBench : public LiveChatBench {
protected:
    ReplayBench()
    {
        SignIn(); // the comments are read with the viewer's token
        json list = json::array();
        int n = 0;
        // Three comments near the start and two from second 20 on; the gap lets a test seek to a
        // place that shares no lines with the beginning.
        for (const auto& [at, text] : std::initializer_list<std::pair<double, std::string>> {
                 { 1, "one" }, { 2, "two" }, { 3, "three" }, { 20, "twenty" }, { 21, "twenty-one" } })
            list.push_back({ { "_id", "c" + std::to_string(++n) }, { "created_at", "2024-02-10T20:15:03Z" },
                { "content_type", "video" }, { "content_id", kVideo.toStdString() }, { "content_offset_seconds", at },
                { "commenter", { { "display_name", "Someone" } } }, { "message", { { "body", text } } } });
        comments.SetComments(kVideo, list);
        // Links the replay client to the fake session, whose position decides which comments are
        // due.
        panel->ReChatClient()->MediaPlayer(&session);
        video = std::make_shared<LiveChat::VideoNode>();
        video->Id = kVideo;
    }

    // The second argument of the load asks for a replay, and the video says whose comments to
    // read.
    void LoadReplay() { CorvaneTest::Run(panel->LoadData(Channel(kLogin, kChannelId), true, video, false)); }

    // Reports the position as a playing player does until `done` holds.
    bool PlayUntil(double at, const std::function<bool()>& done)
    {
        // The position is reported again on every check, since one report might come before the
        // comments have been fetched. Returns false if the condition does not hold within 5
        // seconds.
        return WaitUntil([&] {
            session.Play(at);
            return done();
        }, 5000);
    }

    TestPlaybackSession session;
    std::shared_ptr<LiveChat::VideoNode> video;
};

TEST_F(ReplayBench, ASeekEmptiesTheListBeforeTheNewPositionsLines)
{
    LoadReplay();
    EXPECT_TRUE(panel->IsRechat());
    EXPECT_FALSE(panel->LiveChatClient()->IsActive);
    // At 2.5 seconds the comments at 1 and 2 are due and the one at 3 is not, so with the welcome
    // there are three items.
    ASSERT_TRUE(PlayUntil(2.5, [&] { return panel->msgs().Count() == 3; }));
    EXPECT_EQ(V(Texts()), V({ QStringLiteral("text:Welcome!"), QStringLiteral("msg:one"), QStringLiteral("msg:two") }));

    session.SeekTo(20);
    ASSERT_TRUE(PlayUntil(21.5, [&] { return Texts().contains(QStringLiteral("msg:twenty-one")); }));
    // The welcome is gone as well as the old comments, which shows that the list was emptied and
    // not just added to.
    EXPECT_EQ(V(Texts()), V({ QStringLiteral("msg:twenty"), QStringLiteral("msg:twenty-one") }));
}

TEST_F(ReplayBench, APausedReplayResumesAsAReplay)
{
    LoadReplay();
    // At 1.5 seconds one comment is due, which makes two items with the welcome.
    ASSERT_TRUE(PlayUntil(1.5, [&] { return panel->msgs().Count() == 2; }));

    panel->SetIsActive(false);
    EXPECT_FALSE(panel->ReChatClient()->IsActive);
    EXPECT_FALSE(panel->LiveChatClient()->IsActive);
    EXPECT_EQ(panel->findChild<Corvane::ChatListView*>(QStringLiteral("ChatLV"))->Model(), nullptr);
    // The position moves past the comment at 2 seconds while the panel is paused, and the count
    // must stay at 2.
    session.Play(2.5);
    Pause(200);
    EXPECT_EQ(panel->msgs().Count(), 2) << "a paused panel takes nothing";

    panel->SetIsActive(true);
    EXPECT_TRUE(panel->IsRechat());
    EXPECT_TRUE(panel->ReChatClient()->IsActive);
    EXPECT_FALSE(panel->LiveChatClient()->IsActive) << "the live client stays off during a replay";
    EXPECT_EQ(panel->findChild<Corvane::ChatListView*>(QStringLiteral("ChatLV"))->Model(), &panel->msgs());
    ASSERT_TRUE(PlayUntil(3.5, [&] { return Texts().contains(QStringLiteral("msg:three")); }));
    // This comment came due during the pause, so it must be caught up on after the resume and not
    // skipped.
    EXPECT_TRUE(Texts().contains(QStringLiteral("msg:two")));
}

TEST_F(ReplayBench, SendingInAReplayPostsAComment)
{
    // With a replay loaded, the same submit call goes to the comments service instead of the chat
    // connection.
    LoadReplay();
    SendTB()->SetText(QStringLiteral("  nice play  "));
    CorvaneTest::Run(panel->SendTB_QuerySubmitted(SendTB()->Text(), {}));
    ASSERT_EQ(comments.Posted().size(), 1);
    EXPECT_TRUE(comments.Posted().front().body.contains("nice play"));
    EXPECT_TRUE(SendTB()->Text().isEmpty());
}

// ---- Sending and completion ----------------------------------------------------------------

class CompletionCase : public LiveChatBench, public testing::WithParamInterface<std::string> {};

TEST_P(CompletionCase, OffersAndCompletesAsListed)
{
    const json c = ReadJson(CorvaneTest::FixturesDir(QStringLiteral("livechat/completion")) + QLatin1Char('/')
        + QString::fromStdString(GetParam()) + QStringLiteral(".json"));
    SCOPED_TRACE(c.value("case", ""));
    LoadLive();
    QList<ChatEvent> lines;
    // The name serves as message id too. The lines are raised as live ones so that their senders
    // become the names on offer.
    for (const json& name : c["users"])
        lines << Line(Q(name), QStringLiteral("u"), Q(name), QStringLiteral("hi"));
    Raise(lines);

    // Setting the text is enough to refresh the suggestions; no key presses are needed.
    SendTB()->SetText(Q(c["text"]));
    QStringList expected;
    for (const json& name : c["suggestions"])
        expected << Q(name);
    EXPECT_EQ(V(SendTB()->Suggestions()), V(expected));

    if (c.contains("choose")) {
        panel->SendTB_SuggestionChosen(Q(c["choose"]));
        // A submit that carries a chosen suggestion counts as the end of the choice, not as a
        // message. Nobody is signed in here, so a real attempt to send would set the status text;
        // an empty status therefore proves that none was made.
        CorvaneTest::Run(panel->SendTB_QuerySubmitted(SendTB()->Text(), Q(c["choose"])));
        EXPECT_EQ(SendTB()->Text(), Q(c["after"]));
        EXPECT_TRUE(SendTB()->Suggestions().isEmpty());
        // Nothing was sent; the next submit sends.
        EXPECT_TRUE(panel->StatusText().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(LiveChat, CompletionCase, testing::ValuesIn(CaseNames(QStringLiteral("livechat/completion"))),
    CaseName);

TEST_F(LiveChatBench, ArrowAndEnterInTheBoxChooseTheNameWithoutSending)
{
    LoadLive();
    Raise({ Line(QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("Abc"), QStringLiteral("hi")) });
    QLineEdit* box = SendTB()->TextBox();
    box->setText(QStringLiteral("hey @a"));
    // The part after the "@" is matched against the recent chatters, who are kept in lower case,
    // so "Abc" is offered as "abc".
    ASSERT_EQ(V(SendTB()->Suggestions()), V({ QStringLiteral("abc") }));
    WidgetInput::Key(box, Qt::Key_Down);
    EXPECT_EQ(box->text(), QStringLiteral("hey @a")) << "highlighting does not write into the box";
    // With a name highlighted, Return completes it and adds a space; with none highlighted, the
    // same key submits the text. The two presses below cover both meanings.
    WidgetInput::Key(box, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return box->text() == QStringLiteral("hey @abc "); }));
    WidgetInput::Key(box, Qt::Key_Return);
    Pause(100);
    EXPECT_EQ(box->text(), QStringLiteral("hey @abc ")) << "signed out, so the send fails and keeps the text";
    EXPECT_FALSE(panel->StatusText().isEmpty());
}

TEST_F(LiveChatBench, SignedInSendsTrimmedTextRulesAndColour)
{
    // Has to come before the load, which uses the token for the chat properties and opens the
    // sending connection.
    SignIn();
    LoadLive();
    const int sending = chat.ConnectionOf(QStringLiteral("viewer"));
    ASSERT_GE(sending, 0);

    // The channel's chat properties, read with the token.
    auto* rules = panel->findChild<QListWidget*>(QStringLiteral("RulesLV"));
    ASSERT_EQ(rules->count(), 2);
    EXPECT_EQ(rules->item(0)->text(), QStringLiteral("Be kind."));
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("DelayTB"))->text(), QStringLiteral("1.5s"));
    // The placeholder mentions a delay because the channel's properties carry one, shown as 1.5s
    // above.
    EXPECT_EQ(SendTB()->PlaceholderText(), QStringLiteral("Send a message... (delayed)"));

    SendTB()->SetText(QStringLiteral("  hello there  "));
    CorvaneTest::Run(panel->SendTB_QuerySubmitted(SendTB()->Text(), {}));
    EXPECT_TRUE(chat.WaitForFrame(sending, QStringLiteral("PRIVMSG #corvanetest :hello there")));
    EXPECT_TRUE(SendTB()->Text().isEmpty());

    // The colour change travels as an ordinary chat line that holds a command, so the check looks
    // for it on the sending connection. The entry at index 11 is the one that gives #1E90FF.
    CorvaneTest::Run(panel->ColorGridView_SelectionChanged(LiveChat::colors[11]));
    EXPECT_TRUE(chat.WaitForFrame(sending, QStringLiteral("PRIVMSG #corvanetest :.color #1E90FF ")));
    EXPECT_TRUE(panel->StatusText().isEmpty());
}

TEST_F(LiveChatBench, AMessageThatFailsToSendStaysInTheBox)
{
    LoadLive();
    SendTB()->SetText(QStringLiteral("keep me"));
    CorvaneTest::Run(panel->SendTB_QuerySubmitted(SendTB()->Text(), {}));
    EXPECT_EQ(SendTB()->Text(), QStringLiteral("keep me"));
    EXPECT_EQ(panel->StatusText(), QStringLiteral("Sign in to send chat messages.")) << "signed out: told to sign in";

    // Remembered so that the last check can show that neither colour step sent anything on this
    // connection.
    const int frames = chat.Frames(Reading()).size();
    auto* grid = panel->findChild<QListWidget*>(QStringLiteral("ColorGridView"));
    ASSERT_EQ(grid->count(), 15);
    // NoUpdate moves the current item without selecting it, as keyboard focus may do, and that
    // must not count as a pick. The status still holds the earlier message, so any reaction would
    // show.
    grid->setCurrentItem(grid->item(1), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(panel->StatusText(), QStringLiteral("Sign in to send chat messages."))
        << "a current colour that is not picked changes nothing";
    // Selecting an item is a real pick. Signed out, it replaces the status with a message of its
    // own and sends nothing.
    grid->item(0)->setSelected(true);
    EXPECT_EQ(panel->StatusText(), QStringLiteral("Sign in to change the colour of your name."));
    EXPECT_EQ(chat.Frames(Reading()).size(), frames);
}

TEST_F(LiveChatBench, PickedEmotesAppendAndCheersReplace)
{
    SendTB()->SetText(QStringLiteral("hi"));
    panel->EmoUC_EmoteChosen(QStringLiteral("Kappa"));
    EXPECT_EQ(SendTB()->Text(), QStringLiteral("hi Kappa"));
    // With an empty box the emote goes in without a leading space, unlike the case above.
    SendTB()->SetText(QString());
    panel->EmoUC_EmoteChosen(QStringLiteral("Kappa"));
    EXPECT_EQ(SendTB()->Text(), QStringLiteral("Kappa"));
    panel->CheerC_CheerSelected(QStringLiteral("Cheer100"));
    EXPECT_EQ(SendTB()->Text(), QStringLiteral("Cheer100"));
}

TEST_F(LiveChatBench, TheThreeSettingsBoxesStoreTheirState)
{
    namespace S = Corvane::Shared;
    // Stored before the new panel is built, because the boxes take their first state from the
    // settings during construction.
    S::Settings::SetValue(S::Settings::GifKey, true);
    panel = std::make_unique<LiveChat>();
    auto* gif = panel->findChild<QCheckBox*>(QStringLiteral("GifCB"));
    auto* time = panel->findChild<QCheckBox*>(QStringLiteral("ChatTimeSwitch"));
    auto* claim = panel->findChild<QCheckBox*>(QStringLiteral("AutoClaimSwitch"));
    EXPECT_TRUE(gif->isChecked());
    EXPECT_FALSE(time->isChecked());

    QList<bool> announced;
    QObject::connect(&Corvane::MessageTB::Events(), &Corvane::MessageTBEvents::ChatTimestampVisibilityChanged,
        [&](bool visible) { announced << visible; });
    // Each click flips a box: time and claim go from off to on, and gif, which started on, goes
    // off.
    time->click();
    claim->click();
    gif->click();
    EXPECT_EQ(S::Settings::GetValueAs<bool>(S::Settings::ChatTimeKey), std::optional<bool>(true));
    EXPECT_EQ(S::Settings::GetValueAs<bool>(S::Settings::AutoClaimKey), std::optional<bool>(true));
    EXPECT_EQ(S::Settings::GetValueAs<bool>(S::Settings::GifKey), std::optional<bool>(false));
    // One entry shows that the time box announced its change once and that the other two announced
    // nothing here.
    EXPECT_EQ(announced, QList<bool> { true });
    // The events object outlives this test, and the lambda writes to a local list, so the
    // connection must not remain.
    QObject::disconnect(&Corvane::MessageTB::Events(), nullptr, nullptr, nullptr);
}

// ---- Layout and modes ----------------------------------------------------------------------

TEST_F(LiveChatBench, ANarrowPanelMovesTheChatControlsIntoTheOverflow)
{
    auto* grid = panel->findChild<QWidget*>(QStringLiteral("ChatUCGrid"));
    auto* controls = panel->findChild<QWidget*>(QStringLiteral("ChatControlsPanel"));
    auto* more = panel->findChild<QToolButton*>(QStringLiteral("MoreBtn"));
    auto* flyout = panel->findChild<QWidget*>(QStringLiteral("MoreFlyout"));
    panel->resize(600, 500);
    panel->show();
    // Showing and resizing post layout work; it has to be delivered before any width is read.
    QCoreApplication::sendPostedEvents();
    // The width the panel needs beyond the grid. Adding it back when resizing makes the grid
    // itself exactly as wide as the case says.
    const int besides = panel->width() - grid->width();
    // The switch lies between 249 and 250. The order goes narrow, wide, narrow, wide, so the
    // controls must also find their way back each time.
    for (const auto& [width, narrow] : { std::pair { 249, true }, std::pair { 250, false }, std::pair { 210, true },
             std::pair { 400, false } }) {
        SCOPED_TRACE(width);
        panel->resize(width + besides, 500);
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(grid->width(), width);
        // The same widget changes its parent, so there is one set of controls and not a second
        // copy in the overflow.
        EXPECT_EQ(controls->parentWidget(), narrow ? flyout : grid);
        EXPECT_EQ(more->isVisibleTo(panel.get()), narrow);
    }
}

TEST_F(LiveChatBench, AnXboxKeepsItsInsets)
{
    // The device family is taken up while the panel is built, so the variable is set around that
    // one step and removed at once to keep later panels ordinary.
    qputenv("CORVANE_DEVICE_FAMILY", "Windows.Xbox");
    panel = std::make_unique<LiveChat>();
    qunsetenv("CORVANE_DEVICE_FAMILY");
    // QMargins lists left, top, right, bottom, so the 48 here is space on the right.
    EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("Header"))->layout()->contentsMargins(), QMargins(0, 0, 48, 0));
    EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("ChatLV"))->contentsMargins(), QMargins(0, 0, 48, 0));
    EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("Bottom"))->layout()->contentsMargins(), QMargins(8, 4, 54, 35));
}

TEST_F(LiveChatBench, FullScreenHidesTheReplyPanelBehindItsToggle)
{
    auto* toggle = panel->findChild<QToolButton*>(QStringLiteral("ShowReplyPanelBt"));
    auto* reply = panel->findChild<QWidget*>(QStringLiteral("ReplyPanel"));
    EXPECT_FALSE(toggle->isVisibleTo(panel.get()));
    panel->SetFullScreenMode(true);
    EXPECT_EQ(panel->property("FullscreenStates").toString(), QStringLiteral("Fullscreen"));
    EXPECT_TRUE(toggle->isVisibleTo(panel.get()));
    // Entering full screen hides the reply panel and brings up its toggle, which is then the way
    // to get it back.
    EXPECT_FALSE(reply->isVisibleTo(panel.get()));
    toggle->click();
    EXPECT_TRUE(reply->isVisibleTo(panel.get()));
    // Leaving full screen takes the toggle away again, so the reply panel has to be visible by
    // then or nothing could bring it up.
    panel->SetFullScreenMode(false);
    EXPECT_FALSE(toggle->isVisibleTo(panel.get()));
    EXPECT_TRUE(reply->isVisibleTo(panel.get()));

    auto* list = panel->findChild<Corvane::ChatListView*>(QStringLiteral("ChatLV"));
    panel->SetFullScreenMode(true);
    EXPECT_TRUE(list->Fading());
    panel->SetFullScreenMode(false);
    EXPECT_FALSE(list->Fading());

    // The mode is published as a dynamic property holding a state name, so a misspelt name would
    // show up here and not at compile time.
    panel->SetIsTheaterMode(true);
    EXPECT_EQ(panel->property("TheaterModeStates").toString(), QStringLiteral("TheaterMode"));
}

} // namespace
