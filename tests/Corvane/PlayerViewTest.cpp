/*
 * Tests the PlayerView page inside a MainPage whose GraphQL, publish-subscribe, chat and video
 * services are local fakes. The fixture builds one configuration from the addresses of the fakes
 * and installs it before the page is created, since the page is to find its services there. Tests
 * load a channel or a video, push topic frames or emit the player's signals, then read the labels,
 * the shared player and the requests the fakes recorded. The page, the player and the signed-in
 * user are reached through static members, so the fixture resets that state around each test.
 */
#include "MainPageBench.h"
#include "MinuteWatchedFixtures.h"
#include "ShownText.h"

#include "Config/AppConfig.h"
#include "Data/Global.h"
#include "FakeHlsService.h"
#include "Frame.h"
#include "Helpers/RefreshHelper.h"
#include "MediaPlayer.h"
#include "TestEnvironment.h"
#include "UserControls/ChannelPanelsUC.h"
#include "UserControls/Chat/LiveChat.h"
#include "UserControls/Players/PlayerUC.h"
#include "Views/PlayerView.h"
#include "Views/ShellPages.h"
#include "WaitUntil.h"
#include "WidgetInput.h"
#include "napis/Authentications.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Corvane::MainPage;
using Corvane::PlayerView;
using Corvane::PlayerViewParameter;
using Corvane::PlayerVisibilityStates;
using CorvaneFakes::WaitUntil;
using json = nlohmann::ordered_json;

// One channel the fake service knows. The id also ends the names of its topics, as in
// "video-playback-by-id.1001".
struct Channel {
    std::string login;
    std::string id;
    std::string streamId; // empty: offline
};

// "broken" is an ordinary entry that fails only while brokenLogin names it. "hoster" has no stream
// of its own, and its reply points to rivenstone.
const QList<Channel> Channels {
    { "rivenstone", "1001", "40211" },
    { "second", "2002", "50311" },
    { "offline", "3003", "" },
    { "broken", "4004", "60411" },
    { "markup", "5005", "70511" },
    { "hoster", "6006", "" },
};

// Builds the GraphQL reply for one channel. The two special logins call the function again under
// the login "plain" and then patch the result; passing their own login on would recurse without
// end.
json ChannelReply(const Channel& channel)
{
    // Stays JSON null for an offline channel, so the user is still found but its stream is null.
    json stream = nullptr;
    if (!channel.streamId.empty())
        stream = { { "id", channel.streamId }, { "title", "Live from " + channel.login }, { "viewersCount", 321 },
            { "type", "live" },
            { "game", { { "id", "504461" }, { "name", "Celeste" }, { "displayName", "Celeste" }, { "__typename", "Game" } } },
            { "__typename", "Stream" } };
    if (channel.login == "hoster") {
        // Only the login is put back afterwards, so the display name of this channel remains
        // "plain TV".
        json reply = ChannelReply({ "plain", channel.id, "" });
        reply["data"]["user"]["login"] = channel.login;
        // The hosted login has an entry of its own in the table, so a follow-up request for it
        // gets a live stream.
        reply["data"]["user"]["hosting"]
            = { { "id", "1001" }, { "login", "rivenstone" }, { "displayName", "rivenstone TV" }, { "__typename", "User" } };
        return reply;
    }
    if (channel.login == "markup") {
        // Names and titles that look like markup, as a streamer may choose them.
        json reply = ChannelReply({ "plain", channel.id, channel.streamId });
        reply["data"]["user"]["login"] = channel.login;
        // Each text carries a made-up word, Mkq, Ttq or Gmq, by which the test finds it on the
        // page. The "&amp;" in the title would turn into "&" if the text were read as markup.
        reply["data"]["user"]["displayName"] = "<b>Mkq</b> & Co";
        reply["data"]["user"]["stream"]["title"] = "<i>Ttq</i> &amp; <br>";
        reply["data"]["user"]["stream"]["game"]["displayName"] = "<u>Gmq</u>";
        return reply;
    }
    // nlohmann turns a braced list into an object when every element is a pair that starts with a
    // string. A missing or extra pair of braces here silently changes an object into an array or
    // the reverse.
    return { { "data",
        { { "user",
            { { "id", channel.id }, { "login", channel.login }, { "displayName", channel.login + " TV" },
                { "medProfileImageUrl", "https://img.example/" + channel.login + ".png" },
                { "profileViewCount", 900 }, { "roles", { { "isPartner", true } } }, { "stream", stream },
                { "hosting", nullptr }, { "__typename", "User" } } } } } };
}

// Sets up the fakes and one main page for each test, with helpers for loading, pushing frames and
// reading labels.
class PlayerViewTest : public ::testing::Test {
protected:
    PlayerViewTest()
    {
        // Null outputs let media play without a window or a sound device. They are set before the
        // page exists, and with it the player.
        Platform::MediaPlayer::SetDefaultOutputs({ QStringLiteral("null"), QStringLiteral("null"), QStringLiteral("no") });
        // Each patch is merged into the one object, and on equal keys the later patch wins.
        // Override must come after the last merge and before NewPage.
        json config = bench.gql.ConfigPatch();
        config.merge_patch(bench.pubsub.Config());
        config.merge_patch(hls.ConfigPatch());
        config.merge_patch({ { "service", { { "staticRoot", bench.gql.Server().BaseUrl().toString().toStdString() } } } });
        Corvane::Shared::AppConfig::Override(config);
        // The page learns the address for minute reports from this settings answer. Tests that
        // hold the answer back can therefore stop a load halfway.
        const std::string collector = bench.gql.Server().BaseUrl().toString().toStdString() + "/spade";
        bench.gql.Server().Route("GET", QStringLiteral("/config/settings.mobile.ios.json"),
            [collector](const auto&) { return CorvaneFakes::FakeResponse::Json(QByteArray::fromStdString(json { { "spade_url", collector } }.dump())); });
        // The handler reads brokenLogin anew on each request, so a test can make a channel fail
        // and recover without a new route.
        bench.gql.Router().On(QStringLiteral("ChannelRoot_Channel"), [this](const json& request) {
            const std::string login = request.at("variables").at("currentChannelLogin").get<std::string>();
            // Has to come before the table is searched, because the failing login is listed there
            // as well.
            if (login == brokenLogin)
                return json { { "errors", { { { "message", "service unavailable" } } } } };
            for (const Channel& channel : Channels)
                if (channel.login == login)
                    return ChannelReply(channel);
            // An unknown login is answered with a null user, which is a valid reply and not an
            // error.
            return json { { "data", { { "user", nullptr } } } };
        });
        bench.gql.AnswerFixture(QStringLiteral("Drops_ChannelDrops_User"));
        bench.gql.AnswerFixture(QStringLiteral("ChannelPanels"));
        bench.gql.AnswerFixture(QStringLiteral("ChannelRoot_Video"));
        bench.gql.AnswerFixture(QStringLiteral("followsAndSubscriptions"));
        bench.gql.AnswerFixture(QStringLiteral("FollowButton_FollowUser"));
        // Static state outlives a single test within the process, so it is reset before the new
        // page can read it.
        PlayerView::PlayerState = PlayerVisibilityStates::Closed;
        MainPage::User.reset(); // signed out until a test signs in
        page = bench.NewPage();
        // Read after NewPage, because the frame belongs to the page just created.
        frame = MainPage::MFrame;
    }

    // The body runs before the members are destroyed, so the page still exists when the theater
    // mode is switched off.
    ~PlayerViewTest() override
    {
        PlayerView::PlayerState = PlayerVisibilityStates::Closed;
        MainPage::User.reset();
        Corvane::Global::UpdatePCTheaterMode(false);
    }

    // Opens the page with no channel, so loads can be run one by one.
    PlayerView& Page()
    {
        // Navigates only when another page is shown, so calling this repeatedly within a test does
        // not open the page again.
        if (!frame->SourcePageType().Is<PlayerView>())
            frame->Navigate<PlayerView>();
        return *PlayerView::Self;
    }

    // Returns when the page's own load has ended. The player may receive its stream or video
    // later, so tests wait for that separately.
    void Load(const QString& login, bool live = true, std::optional<QString> video = std::nullopt)
    {
        CorvaneTest::Run(Page().LoadData(QVariant::fromValue(PlayerViewParameter { login, live, video }), false));
    }

    // Topics of the first connection, in the order the fake lists them. Comparing the list with ==
    // checks the order and the absence of extra topics too.
    QStringList Listened() const
    {
        QStringList topics;
        for (const auto& topic : bench.pubsub.Listened(0))
            topics << topic.topic;
        return topics;
    }

    // The label has to exist, since the result of the search is used without a check.
    QString Text(const QString& name) { return Page().findChild<QLabel*>(name)->text(); }

    // The page handles a frame in a turn of its own.
    void Push(const QString& topic, const json& message)
    {
        bench.pubsub.PushMessage(topic, QString::fromStdString(message.dump()), 0);
        // Waits the full time on purpose. A frame that should change nothing gives no event to
        // wait for, and checking too early would prove nothing.
        WaitUntil([] { return false; }, 300);
    }

    // Members are destroyed in reverse order, so the page goes before the fake services it is
    // connected to. The frame pointer owns nothing.
    MainPageBench bench;
    CorvaneFakes::FakeHlsService hls;
    std::string brokenLogin;
    std::unique_ptr<MainPage> page;
    Platform::Frame* frame = nullptr;
};

// What a signed-out viewer listens to for this channel. A signed-in viewer also gets a topic of
// their own, so such a test uses contains and not equality.
const QStringList RivenTopics { QStringLiteral("video-playback-by-id.1001"),
    QStringLiteral("community-points-channel-v1.1001"), QStringLiteral("broadcast-settings-update.1001") };

TEST_F(PlayerViewTest, ALiveChannelPlaysAndListensToItsTopics)
{
    // Navigating starts the load without a handle to run to its end, hence the waits that follow.
    frame->Navigate<PlayerView>(QVariant::fromValue(PlayerViewParameter { "rivenstone", true, std::nullopt }));
    ASSERT_TRUE(WaitUntil([&] { return MainPage::Player->Stream() != nullptr; }, 10000));
    ASSERT_TRUE(WaitUntil([&] { return Listened() == RivenTopics; }, 5000)) << Listened().join(u' ').toStdString();
    PlayerView& view = Page();
    EXPECT_EQ(MainPage::Player->Stream()->Id, QStringLiteral("40211"));
    EXPECT_EQ(MainPage::Player->Stream()->Broadcaster->Login, QStringLiteral("rivenstone"));
    EXPECT_EQ(Text(QStringLiteral("TitleTB")), QStringLiteral("Live from rivenstone"));
    EXPECT_TRUE(view.findChild<QLabel*>(QStringLiteral("DropTB"))->isVisibleTo(&view)) << "the stream has drops";
    const auto* panels = view.findChild<Corvane::ChannelPanelsUC*>(QStringLiteral("PlayInfoGV"));
    ASSERT_NE(panels, nullptr);
    ASSERT_EQ(panels->Count(), 1) << "one card per panel that has something to show";
    EXPECT_EQ(panels->Card(0)->findChild<QLabel*>(QStringLiteral("TitleTB"))->text(), QStringLiteral("About me"));
    ASSERT_TRUE(MainPage::CurrentActivity.has_value());
    EXPECT_EQ(MainPage::CurrentActivity->Type, QStringLiteral("WATCHING"));
    EXPECT_EQ(MainPage::CurrentActivity->UserID, QStringLiteral("1001"));

    // Kept to compare by identity: loading the same channel again must leave this source object in
    // place, while a refresh must replace it.
    const auto playing = MainPage::Player->MediaPlayer()->Source();
    Load(QStringLiteral("rivenstone"));
    EXPECT_EQ(MainPage::Player->MediaPlayer()->Source(), playing) << "the same stream plays on";
    Corvane::RefreshHelper::RequestRefresh(nullptr);
    EXPECT_TRUE(WaitUntil([&] { return MainPage::Player->MediaPlayer()->Source() != playing; }, 10000))
        << "the refresh reloads it";
}

TEST_F(PlayerViewTest, ServiceTextShowsAsWritten)
{
    Load(QStringLiteral("markup"));
    ASSERT_NE(Page().Channel(), nullptr);
    for (const auto& [word, written] : { std::pair { "Mkq", "<b>Mkq</b> & Co" }, std::pair { "Ttq", "<i>Ttq</i> &amp; <br>" },
             std::pair { "Gmq", "<u>Gmq</u>" } }) {
        SCOPED_TRACE(written);
        EXPECT_EQ(MangledTexts(Page(), QString::fromLatin1(word), QString::fromLatin1(written)), QStringList());
        // The check above could also pass if the text were not shown at all, so the written form
        // has to be found as well.
        EXPECT_FALSE(ShownTexts(Page()).filter(QString::fromLatin1(written)).isEmpty());
    }
}

TEST_F(PlayerViewTest, TheHostingBannerNamesAndPicturesTheHostedChannel)
{
    Load(QStringLiteral("hoster"));
    ASSERT_TRUE(WaitUntil([&] { return MainPage::Player->Stream() != nullptr; }, 10000));
    // The page belongs to hoster, but the stream id is the one from rivenstone's reply.
    EXPECT_EQ(MainPage::Player->Stream()->Id, QStringLiteral("40211")) << "the hosted stream plays";
    EXPECT_TRUE(Page().findChild<QWidget*>(QStringLiteral("Hosting1"))->isVisibleTo(&Page()));
    EXPECT_EQ(Text(QStringLiteral("HostingTB")), QStringLiteral("Hosting rivenstone TV")) << "by its display name";
    EXPECT_FALSE(Page().findChild<QLabel*>(QStringLiteral("HostImg"))->pixmap().isNull());
    EXPECT_FALSE(Page().findChild<QLabel*>(QStringLiteral("ProfileImg"))->pixmap().isNull());
}

TEST_F(PlayerViewTest, OnlyTheShownChannelsTopicsUpdateThePage)
{
    Load(QStringLiteral("rivenstone"));
    ASSERT_TRUE(WaitUntil([&] { return Listened() == RivenTopics; }, 5000));

    Push(QStringLiteral("video-playback-by-id.1001"), { { "type", "viewcount" }, { "server_time", 1.5 }, { "viewers", 777 } });
    EXPECT_EQ(Page().Stream()->ViewersCount, 777);
    EXPECT_TRUE(Text(QStringLiteral("ViewersTB")).contains(QStringLiteral("777")));
    // The first two frames carry counts, 5 and 6, that would show up if the id in the topic were
    // not compared. The third has the right topic but no count.
    Push(QStringLiteral("video-playback-by-id.1002"), { { "type", "viewcount" }, { "viewers", 5 } });
    Push(QStringLiteral("video-playback-by-id"), { { "type", "viewcount" }, { "viewers", 6 } });
    Push(QStringLiteral("video-playback-by-id.1001"), { { "type", "stream-up" }, { "server_time", 2.0 } });
    EXPECT_EQ(Page().Stream()->ViewersCount, 777) << "other ids, a bare name and events without a count change nothing";

    Push(QStringLiteral("broadcast-settings-update.1002"), { { "status", "Wrong" }, { "game", "Wrong" } });
    EXPECT_EQ(Text(QStringLiteral("TitleTB")), QStringLiteral("Live from rivenstone"));
    // Carries a game but no status, so each field has to be applied on its own. The game id comes
    // as a number and is kept as the text "743".
    Push(QStringLiteral("broadcast-settings-update.1001"), { { "channel_id", 1001 }, { "game", "Chess" }, { "game_id", 743 } });
    EXPECT_EQ(Text(QStringLiteral("TitleTB")), QStringLiteral("Live from rivenstone")) << "no status: the title stays";
    EXPECT_EQ(Text(QStringLiteral("GameTB")), QStringLiteral("Chess"));
    const auto& game = Page().Channel()->Stream->Game;
    EXPECT_EQ(game->Id, QStringLiteral("743"));
    // The frame brings no picture, so the address is made from the new game's name and a size.
    EXPECT_TRUE(game->BoxArtUrl.endsWith(QStringLiteral("/ttv-boxart/Chess-85x113.jpg"))) << game->BoxArtUrl.toStdString();
    Push(QStringLiteral("broadcast-settings-update.1001"), { { "status", "New title" } });
    EXPECT_EQ(Text(QStringLiteral("TitleTB")), QStringLiteral("New title"));

    Load(QStringLiteral("second"));
    const QStringList secondTopics { QStringLiteral("video-playback-by-id.2002"),
        QStringLiteral("community-points-channel-v1.2002"), QStringLiteral("broadcast-settings-update.2002") };
    // Equality covers both directions: the new topics have arrived, and none of the old channel's
    // three is left.
    ASSERT_TRUE(WaitUntil([&] { return Listened() == secondTopics; }, 5000)) << "the old channel's topics are left";
    Push(QStringLiteral("video-playback-by-id.1001"), { { "type", "viewcount" }, { "viewers", 11 } });
    // 321 is the count from the channel reply. It would read 11 if the page still took frames for
    // the channel it has left.
    EXPECT_EQ(Page().Stream()->ViewersCount, 321) << "a frame of the channel left changes nothing";
    Push(QStringLiteral("video-playback-by-id.2002"), { { "type", "viewcount" }, { "viewers", 12 } });
    EXPECT_EQ(Page().Stream()->ViewersCount, 12);
}

TEST_F(PlayerViewTest, TheViewersChannelPointsAndFollow)
{
    // Signing in and setting the user come before the load, because the user's id becomes part of
    // a topic name.
    MainPageBench::SignIn();
    CorvaneApi::napis::Models::User user;
    user.Id = QStringLiteral("12345");
    MainPage::User = user;
    Load(QStringLiteral("rivenstone"));
    ASSERT_TRUE(WaitUntil([&] { return Listened().contains(QStringLiteral("community-points-user-v1.12345")); }, 5000));
    auto* follow = Page().findChild<QToolButton*>(QStringLiteral("FollowBtn"));
    EXPECT_TRUE(follow->isVisibleTo(&Page()));
    EXPECT_TRUE(follow->isChecked()) << "the viewer follows the channel";

    QList<QPair<qint64, qint64>> points;
    int claims = 0;
    QObject::connect(&Page(), &PlayerView::PointsEarned, [&](qint64 balance, qint64 gain) { points << qMakePair(balance, gain); });
    QObject::connect(&Page(), &PlayerView::ClaimAvailable, [&](const auto&) { ++claims; });
    // Builds a gain of 10 with a balance of 500 for the given channel, which the page should pass
    // on as the pair (500, 10).
    const auto earned = [](const std::string& channel) {
        return json { { "type", "points-earned" },
            { "data", { { "channel_id", channel }, { "point_gain", { { "total_points", 10 } } }, { "balance", { { "balance", 500 } } } } } };
    };
    // Each of these two frames is wrong in one respect: the first has the right topic and another
    // channel, the second the right channel and another user's topic. Both parts have to match.
    Push(QStringLiteral("community-points-user-v1.12345"), earned("2002"));
    Push(QStringLiteral("community-points-user-v1.99999"), earned("1001"));
    EXPECT_TRUE(points.isEmpty()) << "another channel's points, another user's topic";
    Push(QStringLiteral("community-points-user-v1.12345"), earned("1001"));
    EXPECT_EQ(points, (QList<QPair<qint64, qint64>> { { 500, 10 } }));
    // Here the channel id sits inside the claim, not directly under data as it does for earned
    // points.
    Push(QStringLiteral("community-points-user-v1.12345"),
        { { "type", "claim-available" }, { "data", { { "claim", { { "id", "c-1" }, { "channel_id", "1001" } } } } } });
    EXPECT_EQ(claims, 1);

    // The button starts checked, so the first click unfollows and the second follows again. The
    // one follow request awaited next belongs to the second click.
    follow->click();
    follow->click();
    ASSERT_TRUE(WaitUntil([&] { return bench.Count(QStringLiteral("FollowButton_FollowUser")) == 1; }, 5000));
    const auto operations = bench.gql.Router().Operations();
    const auto followed = std::find_if(operations.begin(), operations.end(), [](const json& o) {
        return CorvaneFakes::GraphQlRouter::OperationNameOf(o) == QStringLiteral("FollowButton_FollowUser");
    });
    // Following the iterator is sound here because the wait above has already seen exactly one
    // such operation.
    EXPECT_EQ(followed->at("variables").at("input").at("targetID"), "1001");
}

TEST_F(PlayerViewTest, ARefusedUnfollowIsPutBackWithAMessageAndASignInAsksAgain)
{
    MainPageBench::SignIn();
    Load(QStringLiteral("rivenstone"));
    auto* follow = Page().findChild<QToolButton*>(QStringLiteral("FollowBtn"));
    auto* note = Page().findChild<QLabel*>(QStringLiteral("FollowNoteTB"));
    ASSERT_TRUE(follow->isChecked());
    EXPECT_EQ(follow->text(), QStringLiteral("Unfollow"));

    // The refusal arrives as an errors list in the reply, the form in which GraphQL reports a
    // failed operation.
    bench.gql.AnswerJson(QStringLiteral("FollowButton_UnfollowUser"), json { { "errors", { { { "message", "refused" } } } } });
    follow->click();
    // Read before the event loop turns, so the new text cannot come from the service's answer.
    EXPECT_EQ(follow->text(), QStringLiteral("Follow")) << "the click shows at once";
    // The note marks the moment the refusal has been handled. Checking the button earlier would
    // still find the state the click gave it.
    ASSERT_TRUE(WaitUntil([&] { return note->isVisibleTo(&Page()); }, 5000));
    EXPECT_TRUE(follow->isChecked()) << "put back as the service has it";
    EXPECT_EQ(follow->text(), QStringLiteral("Unfollow"));
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("Could not unfollow"))) << note->text().toStdString();

    // Another account: the button is asked for anew.
    const int asked = bench.Count(QStringLiteral("followsAndSubscriptions"));
    // Emitting the signal is enough, without a real sign-in. The count must grow by exactly one,
    // so one change of account leads to one request.
    emit CorvaneApi::napis::Authentications::Events().AuthChanged(true);
    EXPECT_TRUE(WaitUntil([&] { return bench.Count(QStringLiteral("followsAndSubscriptions")) == asked + 1; }, 5000));
    EXPECT_FALSE(note->isVisibleTo(&Page()));
}

TEST_F(PlayerViewTest, AFailedLoadLeavesThePageAbleToLoadAgain)
{
    brokenLogin = "broken";
    Load(QStringLiteral("broken"));
    EXPECT_EQ(Page().Channel(), nullptr);
    brokenLogin.clear();
    // Loading a channel that is already shown normally leaves it playing. A failed login must not
    // count as shown, or this second load would do nothing.
    Load(QStringLiteral("broken"));
    ASSERT_NE(Page().Channel(), nullptr) << "the same login loads the channel again";
    EXPECT_EQ(Page().Channel()->Login, QStringLiteral("broken"));
    // The stream is tested for null first, since the player receives it some time after the page's
    // load has ended.
    EXPECT_TRUE(WaitUntil([&] { return MainPage::Player->Stream() && MainPage::Player->Stream()->Id == "60411"; }, 10000));
}

TEST_F(PlayerViewTest, AChannelThatFailsSaysSoAndFailingExtrasStopNothing)
{
    brokenLogin = "broken";
    Load(QStringLiteral("broken"));
    EXPECT_EQ(Page().Status().Text->text(), QStringLiteral("This channel could not be loaded."));
    EXPECT_TRUE(Page().Status().Retry->isVisibleTo(&Page()));

    // The panels and the drops notice cannot be had: the video plays all the same.
    const json refused { { "errors", { { { "message", "service unavailable" } } } } };
    // These answers take the place of the ones set in the constructor, and they are in force
    // before the retry so that the second load meets them.
    bench.gql.Router().On(QStringLiteral("ChannelPanels"), [refused](const json&) { return refused; });
    bench.gql.Router().On(QStringLiteral("Drops_ChannelDrops_User"), [refused](const json&) { return refused; });
    brokenLogin.clear();
    // The click starts the load from within the page, so there is nothing to run to its end and
    // the test waits for the player's stream.
    Page().Status().Retry->click();
    ASSERT_TRUE(WaitUntil([&] { return MainPage::Player->Stream() && MainPage::Player->Stream()->Id == "60411"; }, 10000));
    ASSERT_NE(Page().Channel(), nullptr);
    EXPECT_FALSE(Page().Status().Text->isVisibleTo(&Page()));
    EXPECT_FALSE(Page().Status().Retry->isVisibleTo(&Page()));
}

TEST_F(PlayerViewTest, AnEarlierLoadThatEndsLaterChangesNothing)
{
    int collectorAsks = 0;
    const std::string collector = bench.gql.Server().BaseUrl().toString().toStdString() + "/spade";
    bench.gql.Server().Route("GET", QStringLiteral("/config/settings.mobile.ios.json"), [&collectorAsks, collector](const auto&) {
        auto answer = CorvaneFakes::FakeResponse::Json(QByteArray::fromStdString(json { { "spade_url", collector } }.dump()));
        // Holds only the first request for the settings. The slow load stops there, while the
        // later load asks second and is answered at once.
        return ++collectorAsks == 1 ? answer.Held() : answer;
    });
    Page();
    auto slow = Page().LoadData(QVariant::fromValue(PlayerViewParameter { "rivenstone", true, std::nullopt }), false);
    // The first load must really be stuck at the held answer before the second starts, or the two
    // could finish in their normal order.
    ASSERT_TRUE(WaitUntil([&] { return bench.gql.Server().HeldCount() == 1; }, 5000));
    Load(QStringLiteral("second"));
    bench.gql.Server().ReleaseHeld();
    // Lets the overtaken load finish, since its remaining steps are the ones that could bring back
    // the first channel.
    CorvaneTest::Run(std::move(slow));

    EXPECT_EQ(Page().Channel()->Login, QStringLiteral("second"));
    EXPECT_EQ(Page().Stream()->Id, QStringLiteral("50311"));
    EXPECT_EQ(Text(QStringLiteral("TitleTB")), QStringLiteral("Live from second"));
    ASSERT_TRUE(WaitUntil([&] { return MainPage::Player->Stream() != nullptr; }, 5000));
    EXPECT_EQ(MainPage::Player->Stream()->Id, QStringLiteral("50311"));
    // Absence from the list shows that the overtaken load did not subscribe either, apart from
    // leaving the labels and the player alone.
    EXPECT_FALSE(Listened().contains(QStringLiteral("video-playback-by-id.1001")));
}

TEST_F(PlayerViewTest, SwitchingChannelsDropsTheOldChatAtOnce)
{
    int collectorAsks = 0;
    const std::string collector = bench.gql.Server().BaseUrl().toString().toStdString() + "/spade";
    bench.gql.Server().Route("GET", QStringLiteral("/config/settings.mobile.ios.json"), [&collectorAsks, collector](const auto&) {
        auto answer = CorvaneFakes::FakeResponse::Json(QByteArray::fromStdString(json { { "spade_url", collector } }.dump()));
        // Here the second request is held: the first channel has to load completely and fill the
        // chat before the switch can be caught halfway.
        return ++collectorAsks == 2 ? answer.Held() : answer;
    });
    Load(QStringLiteral("rivenstone"));
    auto* chat = Page().findChild<Corvane::LiveChat*>(QStringLiteral("ChatUC"));
    ASSERT_NE(chat, nullptr);
    // The chat needs at least one line first, otherwise the empty list checked later would mean
    // nothing.
    ASSERT_TRUE(WaitUntil([&] { return chat->msgs().Count() > 0; }, 5000));

    auto next = Page().LoadData(QVariant::fromValue(PlayerViewParameter { "second", true, std::nullopt }), false);
    // The new load is now stopped partway, so the chat must have been cleared before the settings
    // answer and not at the end of the load.
    ASSERT_TRUE(WaitUntil([&] { return bench.gql.Server().HeldCount() == 1; }, 5000));
    EXPECT_EQ(chat->msgs().Count(), 0) << "the channel left keeps no lines while the next one loads";
    EXPECT_EQ(chat->Channel(), nullptr) << "nothing is sent to the channel left";

    bench.gql.Server().ReleaseHeld();
    CorvaneTest::Run(std::move(next));
    EXPECT_EQ(chat->Channel()->Login, QStringLiteral("second"));
}

TEST_F(PlayerViewTest, LeavingThePageShrinksThePlayerIntoTheMiniPlayer)
{
    // isVisible is true only when the window itself is shown, so the page has to be on screen for
    // the checks below.
    ASSERT_TRUE(WidgetInput::ShowActive(page.get()));
    frame->Navigate<PlayerView>(QVariant::fromValue(PlayerViewParameter { "rivenstone", true, std::nullopt }));
    ASSERT_TRUE(WaitUntil([&] { return MainPage::Player->Stream() != nullptr; }, 10000));
    auto* player = MainPage::Player.data();
    auto* miniGrid = player->findChild<QWidget*>(QStringLiteral("MinimizeGrid"));
    auto* placeholder = Page().findChild<QWidget*>(QStringLiteral("PlayerPlaceholder"));
    // The player is not a child of the page but lies over it. The placeholder's corner is
    // therefore converted to the coordinates of the player's parent before comparing.
    EXPECT_EQ(player->geometry(), QRect(placeholder->mapTo(player->parentWidget(), QPoint()), placeholder->size()));
    EXPECT_FALSE(miniGrid->isVisible());

    Corvane::Global::UpdatePCTheaterMode(true);
    auto* theater = Page().findChild<QToolButton*>(QStringLiteral("TheaterModetBtn"));
    theater->setChecked(true);
    frame->Navigate(Corvane::ShellPages::Discover);
    EXPECT_EQ(PlayerView::PlayerState, PlayerVisibilityStates::Minmized);
    EXPECT_FALSE(Corvane::Global::TheaterMode) << "leaving ends the desktop theater mode";
    EXPECT_FALSE(theater->isChecked());
    const int frameHeight = player->parentWidget()->height();
    // The mini player is 320 by 180 with a margin of 12 at the left and the bottom. In a parent
    // 720 high its top would be at 720 - 180 - 12 = 528.
    EXPECT_EQ(player->geometry(), QRect(12, frameHeight - 180 - 12, 320, 180));
    EXPECT_TRUE(miniGrid->isVisible());
    EXPECT_EQ(miniGrid->findChild<QLabel*>(QStringLiteral("TitleTB"))->text(), QStringLiteral("rivenstone TV")) << "the display name";

    player->findChild<QToolButton*>(QStringLiteral("MaximizeBtn"))->click();
    // Leaving the page took effect within the call, but the way back is allowed some time and is
    // waited for.
    ASSERT_TRUE(WaitUntil([&] { return frame->SourcePageType().Is<PlayerView>(); }, 2000));
    EXPECT_EQ(PlayerView::PlayerState, PlayerVisibilityStates::Maximized);
    EXPECT_FALSE(miniGrid->isVisible());
    EXPECT_EQ(MainPage::Player->Stream()->Id, QStringLiteral("40211")) << "the same stream plays on";

    // Leaves again so that the player is small once more and its close button can be used.
    frame->Navigate(Corvane::ShellPages::Discover);
    player->findChild<QToolButton*>(QStringLiteral("CloseBtn"))->click();
    EXPECT_EQ(PlayerView::PlayerState, PlayerVisibilityStates::Closed);
    EXPECT_FALSE(player->isVisible());
    EXPECT_EQ(player->MediaPlayer()->Source(), nullptr);
    EXPECT_FALSE(MainPage::CurrentActivity.has_value());
    // A new window size makes the page place the player again, which must not bring back one that
    // was closed.
    page->resize(page->width() + 100, page->height() + 100);
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(PlayerView::PlayerState, PlayerVisibilityStates::Closed) << "a closed player stays closed";
    EXPECT_FALSE(player->isVisible());
}

TEST_F(PlayerViewTest, AnOfflineChannelLeavesThePlayerPlaying)
{
    Load(QStringLiteral("rivenstone"));
    ASSERT_TRUE(WaitUntil([&] { return MainPage::Player->Stream() != nullptr; }, 10000));
    Load(QStringLiteral("offline"));
    EXPECT_EQ(Page().Channel()->Login, QStringLiteral("offline"));
    // The id is still rivenstone's: the page moves on to the offline channel, while the shared
    // player keeps what it had.
    EXPECT_EQ(MainPage::Player->Stream()->Id, QStringLiteral("40211"));
    EXPECT_NE(MainPage::Player->MediaPlayer()->Source(), nullptr);
}

TEST_F(PlayerViewTest, ARecordedVideoPlaysAndSharesItsLink)
{
    Load(QStringLiteral("rivenstone"));
    EXPECT_EQ(Page().ShareLink(), QStringLiteral("https://www.twitch.tv/rivenstone"));
    Page().findChild<QToolButton*>(QStringLiteral("ShareBtn"))->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://www.twitch.tv/rivenstone"));
    EXPECT_EQ(Text(QStringLiteral("ShareTB")), QStringLiteral("The link is on the clipboard."))
        << "the viewer learns where the link went";
    EXPECT_TRUE(Page().findChild<QLabel*>(QStringLiteral("ShareTB"))->isVisibleTo(&Page()));

    // The login is the same as before, so only the video id tells the page that something else is
    // wanted and that the live stream has to go.
    Load(QStringLiteral("rivenstone"), false, QStringLiteral("1876543210"));
    ASSERT_TRUE(WaitUntil([&] { return MainPage::Player->Video() != nullptr; }, 10000));
    EXPECT_EQ(MainPage::Player->Video()->Id, QStringLiteral("1876543210"));
    EXPECT_EQ(Page().Stream(), nullptr);
    EXPECT_EQ(Text(QStringLiteral("TitleTB")), QStringLiteral("Any% PB 27:41"));
    EXPECT_EQ(Page().ShareLink(), QStringLiteral("https://www.twitch.tv/videos/1876543210"));

    Load(QStringLiteral("rivenstone"), false, std::nullopt);
    EXPECT_EQ(Page().Video(), nullptr) << "a video request without an id stops after clearing";
}

TEST_F(PlayerViewTest, AHangingPublishSubscribeHandshakeHoldsUpNeitherVideoNorChat)
{
    // The connection is made to hang before the page opens, so the load meets it from the start.
    bench.pubsub.Socket.Hang();
    frame->Navigate<PlayerView>(QVariant::fromValue(PlayerViewParameter { "rivenstone", true, std::nullopt }));
    ASSERT_TRUE(WaitUntil([&] { return MainPage::Player->MediaPlayer()->Source() != nullptr; }, 10000))
        << "the video loads";
    // Logins that start with justinfan are the anonymous ones of Twitch chat, which fits a viewer
    // who is signed out.
    EXPECT_TRUE(WaitUntil([&] { return bench.chat.ConnectionOf(QStringLiteral("justinfan")) >= 0; }, 5000))
        << "the chat loads";
    // Still empty after video and chat have arrived, which shows that neither of them waited for
    // the topics.
    EXPECT_TRUE(Listened().isEmpty());
    bench.pubsub.Socket.Restore();
    EXPECT_TRUE(WaitUntil([&] { return Listened() == RivenTopics; }, 10000))
        << "the topics are listened to once the connection comes";
}

TEST_F(PlayerViewTest, TheChatPanelFollowsTheLoadsAndThePage)
{
    Load(QStringLiteral("rivenstone"));
    auto* chat = Page().findChild<Corvane::LiveChat*>(QStringLiteral("ChatUC"));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->parentWidget(), PlayerView::ChatBorder.data());
    EXPECT_EQ(chat->Channel()->Login, QStringLiteral("rivenstone"));
    EXPECT_FALSE(chat->IsRechat());
    ASSERT_TRUE(WaitUntil([&] { return bench.chat.ConnectionOf(QStringLiteral("justinfan")) >= 0; }));
    // The join frame shows that the chat is connected to this channel and not merely to the
    // server.
    EXPECT_TRUE(bench.chat.WaitForFrame(bench.chat.ConnectionOf(QStringLiteral("justinfan")), QStringLiteral("JOIN #rivenstone")));

    Corvane::Global::UpdatePCTheaterMode(true);
    EXPECT_TRUE(chat->IsTheaterMode());
    Corvane::Global::UpdatePCTheaterMode(false);
    EXPECT_FALSE(chat->IsTheaterMode());
    // The signal is emitted by hand, so the chat's reaction is tested without opening a
    // picture-in-picture window.
    emit MainPage::Player->PiPModeChanged(true);
    EXPECT_FALSE(chat->IsActive());
    emit MainPage::Player->PiPModeChanged(false);
    EXPECT_TRUE(chat->IsActive());

    Load(QStringLiteral("rivenstone"), false, QStringLiteral("1876543210"));
    EXPECT_TRUE(chat->IsRechat()) << "a recorded video shows its chat replay";
    frame->Navigate(Corvane::ShellPages::Discover);
    EXPECT_FALSE(chat->IsActive()) << "a page left takes no chat";
    // Leaving the page switches the chat off but does not turn the replay back into live chat.
    EXPECT_TRUE(chat->IsRechat());
}

TEST_F(PlayerViewTest, AMinuteIsReportedOnlyForTheChannelsLiveStreamToASignedInViewer)
{
    int status = 204;
    bench.gql.Server().Route("POST", QStringLiteral("/spade"),
        [&status](const auto&) { return CorvaneFakes::FakeResponse::Text("", status); });
    // The same fake server also takes other requests, so both method and path are compared.
    const auto posts = [&] {
        QList<CorvaneFakes::RecordedRequest> found;
        for (const auto& request : bench.gql.Server().Requests())
            if (request.method == "POST" && request.path == QLatin1String("/spade"))
                found << request;
        return found;
    };
    // Emits the signal the player sends for a watched minute and waits the full time, so that a
    // report that must not be sent would have been seen.
    const auto minute = [](int count) {
        emit MainPage::Player->MinutesWatched(count);
        WaitUntil([] { return false; }, 400);
    };

    Load(QStringLiteral("rivenstone"));
    // Both are needed: the report takes its channel data from the stream and its node from the
    // manifest.
    ASSERT_TRUE(WaitUntil([&] { return MainPage::Player->ManifestInfo().has_value() && MainPage::Player->Stream(); }, 10000));
    minute(1);
    EXPECT_TRUE(posts().isEmpty()) << "signed out";

    // The sign-in comes after the load, so the page has to look at the account when the minute is
    // reported and not when the channel was loaded.
    MainPageBench::SignIn();
    MainPage::User = CorvaneApi::napis::Models::User { QStringLiteral("77"), QStringLiteral("viewer") };
    minute(2);
    ASSERT_EQ(posts().size(), 1);
    const auto sent = ReadMinute(posts().last());
    ASSERT_TRUE(sent.has_value());
    const json& p = sent->json.at("properties");
    // This is the first report sent, yet it says 2: the number is the player's count of minutes
    // and not the number of posts.
    EXPECT_EQ(p.at("minutes_logged"), 2);
    EXPECT_EQ(p.at("channel"), "rivenstone");
    EXPECT_EQ(p.at("game"), "Celeste");
    EXPECT_EQ(p.at("login"), "viewer");
    EXPECT_EQ(p.at("logged_in"), true);
    EXPECT_EQ(p.at("node"), "video-edge-7f3a21.loc01") << "the live load's manifest";
    EXPECT_EQ(p.at("play_session_id").get<std::string>().size(), 32u);

    status = 500;
    minute(3);
    WaitUntil([] { return false; }, 600);
    // The refused request is recorded too, which makes two in total. A repeat would show up as a
    // third within the extra wait.
    EXPECT_EQ(posts().size(), 2) << "a failed post is dropped, never sent again";

    Load(QStringLiteral("rivenstone"), false, QStringLiteral("1876543210"));
    ASSERT_TRUE(WaitUntil([&] { return MainPage::Player->Video() != nullptr; }, 10000));
    minute(4);
    EXPECT_EQ(posts().size(), 2) << "not while a recorded video plays";

    // The signal can still come while the page shows an offline channel, since such a load leaves
    // the player as it was.
    Load(QStringLiteral("offline"));
    minute(5);
    EXPECT_EQ(posts().size(), 2) << "not for an offline channel";
}

} // namespace
