/*
 * Follows channel points from server reply and live events to the chat panel's points control. A
 * loaded context gives the balance, name, picture and perhaps a claim, while later gains go into a
 * queue that shows one at a time and hides the claim button as it plays. The panel's waits run on
 * a virtual clock that the tests advance by hand, but replies still come over real connections and
 * need real waiting. Configuration, clock mode and auto-claim are shared state that the fixture
 * sets before the panel exists and restores after it is gone.
 */
#include "Config/AppConfig.h"
#include "FakeChatServer.h"
#include "FakeEmoteServices.h"
#include "FakeGqlService.h"
#include "FakeRestService.h"
#include "Helpers/StringHelpers.h"
#include "Helpers/TaskClock.h"
#include "ImageEx.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "UserControls/Chat/LiveChat.h"
#include "UserControls/Chat/PointsUC.h"
#include "ViewModels/CommunityVM.h"
#include "WaitUntil.h"
#include "napis/Authentications.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Corvane::CommunityVM;
using Corvane::LiveChat;
using Corvane::TaskClock;
using CorvaneApi::napis::Models::Claim;
using CorvaneFakes::WaitUntil;
using json = nlohmann::ordered_json;

const QString kLogin = CorvaneFakes::FakeEmoteServices::ChannelLogin;
const QString kChannelId = CorvaneFakes::FakeEmoteServices::ChannelId;

// Uses the program's own formatter, so the tests compare balances without fixing how the short
// form looks.
QString Short(qint64 balance)
{
    return Corvane::StringHelpers::FormatPriceValue(balance);
}

// The channel-points context of the channel, with the viewer's balance and, when given, a claim.
json PointsReply(qint64 balance, const std::string& claim, json settings)
{
    // An empty claim id becomes a JSON null, which stands for no bonus on offer.
    return { { "data",
        { { "community",
            { { "id", kChannelId.toStdString() }, { "displayName", "Channel" },
                { "channel",
                    { { "id", kChannelId.toStdString() },
                        { "self",
                            { { "communityPoints",
                                { { "availableClaim", claim.empty() ? json() : json { { "id", claim } } },
                                    { "balance", balance } } } } },
                        { "communityPointsSettings", settings } } } } } } } };
}

const json kStones = { { "name", "Stones" }, { "image", nullptr }, { "isEnabled", true } };

// The chat panel with its services on 127.0.0.1 and the panel's waits on a virtual clock.
class ChannelPointsTest : public ::testing::Test {
protected:
    ChannelPointsTest()
    {
        json config = emotes.Config();
        // merge_patch merges objects key by key, so the chat and service entries set by the emote
        // services stay, apart from the addresses replaced here.
        config.merge_patch({ { "chat", { { "ircUrl", chat.Url().toString().toStdString() } } },
            { "service", { { "restRoot", rest.BaseUrl().toString().toStdString() } } } });
        config.merge_patch(gql.ConfigPatch());
        Corvane::Shared::AppConfig::Override(config);
        // Off by default here, so a bonus is claimed only in the tests that ask for it.
        Corvane::Shared::Settings::SetValue(Corvane::Shared::Settings::AutoClaimKey, false);
        TaskClock::Instance().SetVirtual(true);
        // Made last, once the configuration and the clock it relies on are in place.
        panel = std::make_unique<LiveChat>();
    }

    ~ChannelPointsTest() override
    {
        // The panel goes first, while the virtual clock and the overridden configuration it was
        // made with still apply.
        panel.reset();
        TaskClock::Instance().SetVirtual(false);
        Corvane::Shared::Settings::SetValue(Corvane::Shared::Settings::AutoClaimKey, false);
        Corvane::Shared::AppConfig::ClearOverride();
    }

    void Load()
    {
        auto channel = std::make_shared<LiveChat::UserNode>();
        channel->Login = kLogin;
        channel->Id = kChannelId;
        // Runs the load to its end before returning, so a test can look at the loaded points
        // straight away.
        CorvaneTest::Run(panel->LoadData(channel, false, nullptr, false));
    }

    static Claim AClaim(const QString& id)
    {
        Claim claim;
        claim.Id = id;
        claim.ChannelId = kChannelId;
        return claim;
    }

    // Counts the claims that reached the server, whether they were accepted or refused.
    int Claims() { return static_cast<int>(gql.Router().OperationNames().count(QStringLiteral("ClaimCommunityPoints"))); }

    Corvane::PointsUC& Points() const { return *panel->Points(); }

    CorvaneFakes::FakeChatServer chat;
    CorvaneFakes::FakeGqlService gql { CorvaneTest::FixturesDir(QStringLiteral("gql")) };
    CorvaneFakes::FakeEmoteServices emotes { CorvaneTest::FixturesDir(QStringLiteral("emotes")) };
    // Declared before the service that is built on it, so it is constructed earlier and destroyed
    // later. The panel is declared after all the servers for the same reason.
    CorvaneFakes::FakeHttpServer rest;
    CorvaneFakes::FakeRestService restService { rest };
    std::unique_ptr<LiveChat> panel;
};

TEST_F(ChannelPointsTest, TwoGainsPlayInTurnEachAfterAShortGap)
{
    gql.AnswerJson(QStringLiteral("ChannelPointsContext"), PointsReply(1000, {}, kStones));
    Load();
    ASSERT_NE(panel->Community(), nullptr);
    EXPECT_FALSE(Points().isHidden()) << "the channel has channel points";
    EXPECT_EQ(Points().BalanceShown(), Short(1000));

    panel->UpdatePts(1050, 50);
    panel->UpdatePts(1150, 100);
    // Each gain takes a 100 ms gap and then 3000 ms on show. At 99 ms nothing is shown yet, and
    // the next millisecond brings the first gain.
    TaskClock::Instance().Advance(99ms);
    EXPECT_FALSE(Points().IsGainShown()) << "a 100 ms gap comes first";
    TaskClock::Instance().Advance(1ms);
    EXPECT_TRUE(Points().IsGainShown());
    EXPECT_EQ(Points().GainText(), QStringLiteral("+50"));
    // The balance moves along with the gain on show: it reads 1050 here, although the update to
    // 1150 is already queued.
    EXPECT_EQ(Points().BalanceShown(), Short(1050));
    EXPECT_EQ(panel->Community()->BalanceText(), QStringLiteral("1,050 Stones"));

    // The clock now stands at 3100 ms, where the first gain ends. The second appears at 3200 ms
    // and ends at 6200 ms, which also ends the queue.
    TaskClock::Instance().Advance(3000ms);
    EXPECT_FALSE(Points().IsGainShown()) << "the gap before the second gain";
    TaskClock::Instance().Advance(100ms);
    EXPECT_EQ(Points().GainText(), QStringLiteral("+100"));
    EXPECT_EQ(Points().BalanceShown(), Short(1150));
    EXPECT_TRUE(panel->IsQueuePlaying());
    TaskClock::Instance().Advance(3000ms);
    EXPECT_FALSE(Points().IsGainShown());
    EXPECT_FALSE(panel->IsQueuePlaying());
}

TEST_F(ChannelPointsTest, AGainBeforeThePointsAreLoadedNeverStopsTheQueue)
{
    // Nothing has been loaded, so no community exists yet; the gain must still play through, or
    // the queue would stay busy and block later gains.
    panel->UpdatePts(70, 20);
    TaskClock::Instance().Advance(100ms);
    EXPECT_EQ(Points().GainText(), QStringLiteral("+20"));
    TaskClock::Instance().Advance(3000ms);
    EXPECT_FALSE(panel->IsQueuePlaying());

    panel->UpdatePts(90, 20);
    TaskClock::Instance().Advance(100ms);
    EXPECT_TRUE(Points().IsGainShown()) << "a later gain is still shown";
    EXPECT_EQ(Points().BalanceShown(), Short(90));
}

TEST_F(ChannelPointsTest, AClaimOfferedWhileGainsPlayShowsOnceTheQueueHasEnded)
{
    panel->UpdatePts(10, 10);
    panel->ShowClaimBtn(AClaim(QStringLiteral("c1")));
    EXPECT_FALSE(Points().IsClaimVisible());
    // The button comes with the end of the queue, at 3.1 s.
    TaskClock::Instance().Advance(3099ms);
    EXPECT_FALSE(Points().IsClaimVisible());
    TaskClock::Instance().Advance(1ms);
    EXPECT_FALSE(panel->IsQueuePlaying());
    EXPECT_TRUE(Points().IsClaimVisible());
    TaskClock::Instance().Advance(900ms);

    // A gain hides the button while it plays and shows it again after.
    panel->UpdatePts(20, 10);
    // Hidden as soon as the gain is queued, before its gap has passed.
    EXPECT_FALSE(Points().IsClaimVisible());
    TaskClock::Instance().Advance(3100ms);
    EXPECT_TRUE(Points().IsClaimVisible());
    EXPECT_EQ(Claims(), 0) << "auto-claim is off";
}

TEST_F(ChannelPointsTest, AutoClaimClaimsTheLoadedBonusOnceWithoutHoldingUpTheLoad)
{
    Corvane::Shared::Settings::SetValue(Corvane::Shared::Settings::AutoClaimKey, true);
    // The reply carries a claim, so loading alone is enough to offer the bonus.
    gql.AnswerJson(QStringLiteral("ChannelPointsContext"), PointsReply(1000, "bonus-1", kStones));
    gql.AnswerFixture(QStringLiteral("ClaimCommunityPoints"));
    Load();
    EXPECT_FALSE(panel->IsLoading()) << "the load ended before the claim's wait";
    ASSERT_TRUE(panel->OfferedClaim());
    EXPECT_TRUE(Points().IsClaimVisible());
    // Nothing has been sent yet, as the claim waits on the virtual clock, which has not moved
    // since the load.
    EXPECT_EQ(Claims(), 0);

    TaskClock::Instance().Advance(1000ms);
    // The clock only releases the claim; the request itself goes over a real connection, so its
    // reply needs a real wait.
    ASSERT_TRUE(WaitUntil([&] { return !panel->OfferedClaim(); }, 5000));
    EXPECT_EQ(Claims(), 1);
    EXPECT_FALSE(Points().IsClaimVisible());
    const json claim = gql.Router().Operations().back();
    EXPECT_EQ(claim["variables"]["input"]["claimID"], "bonus-1");
    EXPECT_EQ(claim["variables"]["input"]["channelID"], kChannelId.toStdString());

    // Time enough for a repeated claim to come due, with pending events handled so that it would
    // be sent and counted.
    TaskClock::Instance().Advance(5000ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(Claims(), 1);
}

TEST_F(ChannelPointsTest, ARefusedClaimKeepsTheButtonAndSaysSo)
{
    gql.AnswerJson(QStringLiteral("ChannelPointsContext"), PointsReply(1000, "bonus-2", kStones));
    // An error reply refuses the claim, although the request itself is answered.
    gql.AnswerJson(QStringLiteral("ClaimCommunityPoints"), json::parse(R"({"errors":[{"message":"claim expired"}]})"));
    Load();
    ASSERT_TRUE(Points().IsClaimVisible());

    // The result reports the failure, while the bonus stays on offer so that it can be tried
    // again.
    EXPECT_FALSE(CorvaneTest::Run(panel->ClaimPts()));
    EXPECT_TRUE(Points().IsClaimVisible());
    EXPECT_TRUE(panel->OfferedClaim());
    EXPECT_FALSE(panel->StatusText().isEmpty());

    gql.AnswerFixture(QStringLiteral("ClaimCommunityPoints"));
    // Claiming through the button takes the same bonus as before, which works only because the
    // refusal kept it.
    Points().ClaimBtn()->click();
    ASSERT_TRUE(WaitUntil([&] { return !panel->OfferedClaim(); }, 5000));
    EXPECT_FALSE(Points().IsClaimVisible());
}

TEST_F(ChannelPointsTest, AReplyWithoutPointsLeavesTheClaimAndShowsNoBalance)
{
    panel->ShowClaimBtn(AClaim(QStringLiteral("c9")));
    json reply = PointsReply(0, {}, kStones);
    // The channel is known but its points are null, so the reply says nothing about a bonus. The
    // claim offered earlier must therefore stay.
    reply["data"]["community"]["channel"]["self"]["communityPoints"] = nullptr;
    gql.AnswerJson(QStringLiteral("ChannelPointsContext"), reply);
    Load();
    EXPECT_TRUE(panel->OfferedClaim());
    EXPECT_TRUE(Points().IsClaimVisible());
    // An unknown balance is shown as empty text and not as 0, which would be a real balance.
    EXPECT_EQ(panel->Community()->Balance(), QString());
    EXPECT_EQ(panel->Community()->BalanceText(), QString());
}

TEST_F(ChannelPointsTest, SigningOutTakesTheOfferedBonusAway)
{
    panel->ShowClaimBtn(AClaim(QStringLiteral("c7")));
    ASSERT_TRUE(Points().IsClaimVisible());
    // Raises the event directly, as only the panel's reaction to signing out matters here.
    emit CorvaneApi::napis::Authentications::Events().AuthChanged(false);
    EXPECT_FALSE(panel->OfferedClaim());
    EXPECT_FALSE(Points().IsClaimVisible());
}

TEST(CommunityVMTest, ValuesOfTheChannelPointsContext)
{
    struct Row {
        const char* name;
        json settings;
        json points;
        bool enabled, hasImg;
        QString imgSrc, pointsName, balanceText;
    };
    const QString placeholder = CommunityVM::PlaceholderImage;
    // Missing settings or a null name give the unit "pts", as in "5 pts", and a null picture gives
    // the placeholder. The balance of 5,000,000,000 does not fit in 32 bits, so it shows that the
    // value is kept as 64 bits. Without points the balance text is empty, even though the
    // channel's name and enabled state are known.
    const Row rows[] = {
        { "no settings", nullptr, { { "balance", 5 } }, false, false, placeholder, "pts", "5 pts" },
        { "named, default icon", kStones, { { "balance", 1250 } }, true, false, placeholder, "Stones", "1,250 Stones" },
        { "own picture", { { "name", nullptr }, { "image", { { "url", "https://img.test/p.png" } } }, { "isEnabled", true } },
            { { "balance", 5000000000LL } }, true, true, "https://img.test/p.png", "pts", "5,000,000,000 pts" },
        { "no points", kStones, nullptr, true, false, placeholder, "Stones", "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        json node = { { "channel", { { "self", { { "communityPoints", row.points } } }, { "communityPointsSettings", row.settings } } } };
        CommunityVM vm(std::make_shared<CommunityVM::CommunityNode>(
            CorvaneApi::Json::FromJson<CommunityVM::CommunityNode>(node)));
        EXPECT_EQ(vm.IsEnable(), row.enabled);
        EXPECT_EQ(vm.HasImg(), row.hasImg);
        // The icon and the channel's own picture are alternatives, so exactly one of the two holds
        // for each row.
        EXPECT_EQ(vm.HasIcon(), !row.hasImg);
        EXPECT_EQ(vm.ImgSrc(), row.imgSrc);
        EXPECT_EQ(vm.PointsName(), row.pointsName);
        EXPECT_EQ(vm.BalanceText(), row.balanceText);
        EXPECT_EQ(vm.Balance(), row.points.is_null() ? QString() : Short(row.points["balance"].get<qint64>()));
    }
}

TEST_F(ChannelPointsTest, ThePlaceholderPictureIsNeverFetched)
{
    gql.AnswerJson(QStringLiteral("ChannelPointsContext"), PointsReply(1, {}, kStones));
    Load();
    EXPECT_TRUE(panel->Community()->HasIcon());
    // The state None means that the shared image loader was never asked for this address; the icon
    // is shown in its place.
    EXPECT_EQ(Platform::ImageEx::Shared().StateOf(QUrl(CommunityVM::PlaceholderImage)), Platform::ImageEx::State::None);
}

} // namespace
