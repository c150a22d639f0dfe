/*
 * Tests the leaderboard at three levels: the text conversions on their own, the values a single
 * row derives from global configuration, and the whole control loading from a fake GraphQL
 * service. The configuration override, cheer configuration and channel badges are process-wide, so
 * both fixtures set or clear them on construction and clear them again on destruction. In the
 * control tests, Show assigns a channel and runs the load, while the fixture's answers are built
 * from switches a test may change between loads. A virtual clock stands in for waiting.
 */
#include "Config/AppConfig.h"
#include "Data/Global.h"
#include "FakeGqlService.h"
#include "Helpers/TaskClock.h"
#include "TestEnvironment.h"
#include "UserControls/Chat/LeaderboardUC.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace std::chrono_literals;
using Corvane::Global;
using Corvane::LeaderboardType;
using Corvane::LeaderboardUC;
using Corvane::LeaderboardVM;
using Corvane::TaskClock;
using json = nlohmann::ordered_json;

// Pins the edges between units. A minute starts at exactly 60 seconds, but the larger units start
// one second past their length: 3600 is still "60 minutes" and 3601 is "1 hour". Fractions are
// dropped, so 40000000 seconds, about 1.27 years, gives "1 year".
TEST(LeaderboardTexts, TimeLeft)
{
    const std::pair<qint64, const char*> rows[] = {
        { 0, "less than a minute" }, { 59, "less than a minute" }, { 60, "1 minute" }, { 120, "2 minutes" },
        { 3600, "60 minutes" }, { 3601, "1 hour" }, { 86400, "24 hours" }, { 86401, "1 day" },
        { 2592001, "1 month" }, { 40000000, "1 year" }, { 3 * 31536000 + 1, "3 years" },
    };
    for (const auto& [seconds, text] : rows)
        EXPECT_EQ(LeaderboardUC::ConvertSeconds(seconds), QString::fromUtf8(text)) << seconds;
}

// Matching ignores case. A null name in the table marks a period with no text, for which the
// result must be empty rather than a fallback.
TEST(LeaderboardTexts, Periods)
{
    const std::pair<const char*, const char*> rows[] = {
        { "week", "Weekly" }, { "WEEK", "Weekly" }, { "month", "Monthly" }, { "Year", "Annually" }, { "ALLTIME", nullptr }, { "", nullptr },
    };
    for (const auto& [period, name] : rows) {
        const auto result = LeaderboardUC::PeriodName(QString::fromUtf8(period));
        EXPECT_EQ(result.has_value(), name != nullptr) << period;
        if (name)
            EXPECT_EQ(*result, QString::fromUtf8(name));
    }
}

// Rows read the process-wide cheer configuration and gifter badges; each test sets its own.
class LeaderboardRows : public ::testing::Test {
protected:
    LeaderboardRows()
    {
        Corvane::Shared::AppConfig::Override({ { "service", { { "staticRoot", "https://static.test" } } } });
        // The colours and tiers are deliberately out of numeric order and the Cheer node comes
        // second, so taking the first or last entry would give wrong answers. The capitalised
        // parts of the template are placeholders, filled in as ".../cheer/dark/static/100/1.png"
        // for a score of 150.
        Global::GlobalCheerConfig = std::make_shared<CorvaneApi::GplData::Models::CheerConfig>(
            CorvaneApi::Json::FromJson<CorvaneApi::GplData::Models::CheerConfig>(json::parse(R"({
                "displayConfig":{"colors":[{"bits":100,"color":"#9c3ee8"},{"bits":1,"color":"#979797"},{"bits":1000,"color":"#1db2a5"}]},
                "groups":[{"templateURL":"https://c.test/PREFIX/BACKGROUND/ANIMATION/TIER/SCALE.EXTENSION",
                  "nodes":[{"id":"other","prefix":"Other","tiers":[{"bits":1}]},
                           {"id":"Cheer","prefix":"Cheer","tiers":[{"bits":1},{"bits":1000},{"bits":100}]}]}]})")));
        QList<std::shared_ptr<CorvaneApi::GplData::Models::GqlBadge>> badges;
        // The version doubles as the gift count at which a badge starts to apply, so a score of 30
        // falls to version 25.
        for (const char* version : { "1", "5", "10", "25", "50" }) {
            auto badge = std::make_shared<CorvaneApi::GplData::Models::GqlBadge>();
            badge->SetId = QStringLiteral("sub-gifter");
            badge->Version = QString::fromLatin1(version);
            badge->Image1X = QStringLiteral("https://badge.test/") + badge->Version;
            badges << badge;
        }
        Global::ChannelBadges = badges;
    }
    // Later tests in the same process would otherwise see these badges, colours and addresses.
    ~LeaderboardRows() override
    {
        Global::GlobalCheerConfig.reset();
        Global::ChannelBadges.reset();
        Corvane::Shared::AppConfig::ClearOverride();
    }

    // The default position lies outside the first three places, so score tests get a row without a
    // medal.
    static LeaderboardVM Row(LeaderboardType type, qint64 score, qint64 position = 9)
    {
        LeaderboardVM row;
        row.Type = type;
        row.Score = score;
        row.Position = position;
        return row;
    }
};

TEST_F(LeaderboardRows, MedalsOfTheFirstThreePlaces)
{
    // A null medal means no picture is expected. Position 0 is included so that a missing rank is
    // not mistaken for first place.
    const struct {
        LeaderboardType type;
        qint64 position;
        const char* medal;
    } rows[] = {
        { LeaderboardType::Cheer, 1, "/assets/BitsBadge-Gold_36-e5df272f17fd541e5acd.png" },
        { LeaderboardType::Cheer, 2, "/assets/BitsBadge-Silver_36-94263c8fe35b34920793.png" },
        { LeaderboardType::Cheer, 3, "/assets/BitsBadge-Bronze_36-dd20e3851c5a5fff5a39.png" },
        { LeaderboardType::Gift, 1, "/assets/GiftBadge-Gold_36-95a1d905aec717abc9b3.png" },
        { LeaderboardType::Gift, 3, "/assets/GiftBadge-Bronze_36-cb90a834abc7154e39f8.png" },
        { LeaderboardType::Cheer, 4, nullptr },
        { LeaderboardType::Gift, 0, nullptr },
    };
    for (const auto& row : rows) {
        const LeaderboardVM vm = Row(row.type, 5, row.position);
        SCOPED_TRACE(row.position);
        // The expected address is the overridden static root followed by the asset path, so the
        // row must read its configuration rather than a fixed host.
        EXPECT_EQ(vm.CustomPos(), row.medal ? QStringLiteral("https://static.test") + QString::fromLatin1(row.medal) : QString());
        EXPECT_EQ(vm.HasCustomPos(), row.medal != nullptr);
    }
}

TEST_F(LeaderboardRows, ScoreColoursAndPictures)
{
    // A score takes the highest threshold it reaches: 150 uses the 100 entry and 5000 the 1000
    // entry. Zero reaches none and gives empty strings, and gift rows never have a colour here.
    const struct {
        LeaderboardType type;
        qint64 score;
        const char* color;
        const char* image;
    } rows[] = {
        { LeaderboardType::Cheer, 0, "", "" },
        { LeaderboardType::Cheer, 1, "#979797", "https://c.test/cheer/dark/static/1/1.png" },
        { LeaderboardType::Cheer, 150, "#9c3ee8", "https://c.test/cheer/dark/static/100/1.png" },
        { LeaderboardType::Cheer, 5000, "#1db2a5", "https://c.test/cheer/dark/static/1000/1.png" },
        { LeaderboardType::Gift, 30, "", "https://badge.test/25" },
        { LeaderboardType::Gift, 1, "", "https://badge.test/1" },
        { LeaderboardType::Gift, 0, "", "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.score);
        const LeaderboardVM vm = Row(row.type, row.score);
        EXPECT_EQ(vm.ScoreColor(), QString::fromLatin1(row.color));
        EXPECT_EQ(vm.ScoreImage(true), QString::fromLatin1(row.image));
    }
    // The argument selects the dark or light variant in the address; the tier is the same either
    // way.
    EXPECT_EQ(Row(LeaderboardType::Cheer, 150).ScoreImage(false), QStringLiteral("https://c.test/cheer/light/static/100/1.png"));
    EXPECT_EQ(Row(LeaderboardType::Cheer, 28870).CountStr(), QStringLiteral("28,870")) << "grouped like every other count";
    // With the configuration and badges gone, rows must fall back to empty strings, since they can
    // be asked for these values before anything is loaded.
    Global::GlobalCheerConfig.reset();
    Global::ChannelBadges.reset();
    EXPECT_EQ(Row(LeaderboardType::Cheer, 150).ScoreColor(), QString());
    EXPECT_EQ(Row(LeaderboardType::Cheer, 150).ScoreImage(true), QString());
    EXPECT_EQ(Row(LeaderboardType::Gift, 30).ScoreImage(true), QString());
}

// The control against the stand-in GraphQL service: the channel "<id>" has a bits board of
// users 902 (rank 2), 901 (rank 1) and 0 (rank 3, unknown to the service) and a gift board of
// user 903; the entries are answered per user.
class LeaderboardUCTest : public ::testing::Test {
protected:
    LeaderboardUCTest()
    {
        Corvane::Shared::AppConfig::Override(gql.ConfigPatch());
        // Starting empty makes the load fetch the cheer configuration itself, which the first
        // control test confirms afterwards.
        Global::GlobalCheerConfig.reset();
        Global::ChannelBadges.reset();
        gql.AnswerFixture(QStringLiteral("BitsConfigContext_Global"));
        // The handler captures the fixture, so each answer reflects the switches as they stand at
        // request time. The counter shows whether a Show really reached the service.
        gql.Router().On(QStringLiteral("ChannelLeaderboards"), [this](const json& operation) {
            ++boards[operation["variables"]["channelID"].get<std::string>()];
            return Board(operation["variables"]["channelID"].get<std::string>());
        });
        gql.Router().On(QStringLiteral("ChannelLeaderboards_LeaderboardEntry"), [](const json& operation) {
            const std::string id = operation["variables"]["userID"].get<std::string>();
            // A null user stands for an account the service cannot find; its row must survive with
            // a substitute name.
            if (id == "0")
                return json { { "data", { { "user", nullptr } } } };
            return json { { "data", { { "user", { { "id", id }, { "displayName", "User " + id } } } } } };
        });
        // Lets the reload test move five minutes ahead without sleeping. The destructor switches
        // real time back on for other tests.
        TaskClock::Instance().SetVirtual(true);
    }
    ~LeaderboardUCTest() override
    {
        TaskClock::Instance().SetVirtual(false);
        Global::GlobalCheerConfig.reset();
        Global::ChannelBadges.reset();
        Corvane::Shared::AppConfig::ClearOverride();
    }

    // Builds one channel's answer. The bits edges arrive as ranks 2, 1, 3 so that sorting is
    // visible, and the two remaining times differ so that the boards can be told apart. The
    // sub-gifter badge comes with the same answer, which is how a gift row gets its picture
    // although the fixture cleared the global badges.
    json Board(const std::string& channel) const
    {
        const auto edge = [](qint64 rank, qint64 score, const char* user) {
            // The JSON library reads a brace list of string-led pairs as an object and other lists
            // as arrays. As an edge is already an object, even the single gift edge ends up in an
            // array.
            return json { { "node", { { "rank", rank }, { "score", score }, { "user", { { "id", user } } } } } };
        };
        return { { "data",
            { { "user",
                { { "id", channel }, { "settings", { { "leaderboard", { { "isCheerEnabled", cheers }, { "isSubGiftEnabled", gifts },
                                                                   { "timePeriod", period } } } } },
                    { "channel",
                        { { "leaderboardSet",
                            { { "bits", { { "secondsRemaining", 3601 },
                                            { "items", { { "edges", { edge(2, 300, "902"), edge(1, 500, "901"), edge(3, 7, "0") } } } } } },
                                { "subGift", { { "secondsRemaining", 90000 }, { "items", { { "edges", { edge(1, 30, "903") } } } } } } } } } } } },
                { "badges", { { { "setID", "sub-gifter" }, { "version", "25" }, { "image1x", "https://badge.test/25" } } } } } } };
    }

    // The channel must be set before the load starts. Run waits for the load to finish, so
    // expectations can follow directly.
    void Show(const QString& channel)
    {
        board.SetChannelId(channel);
        CorvaneTest::Run(board.LeaderboardUC_Loaded());
    }

    // Flattening a row to position, name and score lets one comparison cover both order and
    // content.
    static QStringList Describe(const QList<LeaderboardVM>& rows)
    {
        QStringList out;
        for (const LeaderboardVM& row : rows)
            out << QStringLiteral("%1 %2 %3").arg(QString::number(row.Position), row.Name, QString::number(row.Score));
        return out;
    }

    // Declared before the control, so the service is still there while the control is being
    // destroyed.
    CorvaneFakes::FakeGqlService gql { CorvaneTest::FixturesDir(QStringLiteral("gql")) };
    // Reading a channel that was never requested yields 0.
    QHash<std::string, int> boards;
    bool cheers = true;
    bool gifts = true;
    std::string period = "WEEK";
    LeaderboardUC board;
};

TEST_F(LeaderboardUCTest, ShowsBothBoardsByRankWithAPlaceForAnUnknownUser)
{
    Show(QStringLiteral("501"));
    EXPECT_FALSE(board.IsLoading());
    EXPECT_TRUE(board.StatusText().isEmpty());
    // The rows come out by rank although the service listed user 902 first, and user 0 keeps third
    // place.
    EXPECT_EQ(Describe(board.Cheers()), QStringList({ "1 User 901 500", "2 User 902 300", "3 Unknown user 7" }));
    EXPECT_EQ(Describe(board.Gifts()), QStringList({ "1 User 903 30" }));
    EXPECT_EQ(board.Gifts().front().ScoreImage(true), QStringLiteral("https://badge.test/25"));
    EXPECT_EQ(board.PeriodText(), QStringLiteral("Weekly"));
    EXPECT_EQ(board.BoardNoun(), QStringLiteral("Cheerers"));
    EXPECT_EQ(board.RemainTime(), QStringLiteral("1 hour"));
    EXPECT_TRUE(Global::GlobalCheerConfig);

    // One batched request per board, with a query per user in the board's order.
    QStringList entryRequests;
    for (const auto& request : gql.Server().Requests()) {
        const json body = json::parse(request.body.toStdString());
        // A batched request has an array as its body, and the other requests are skipped. The ids
        // are expected as received, 902 before 901, because the lookup follows the service's order
        // and not the rank order.
        if (body.is_array() && body[0]["operationName"] == "ChannelLeaderboards_LeaderboardEntry") {
            QStringList ids;
            for (const json& operation : body)
                ids << QString::fromStdString(operation["variables"]["userID"].get<std::string>());
            entryRequests << ids.join(u',');
        }
    }
    EXPECT_EQ(entryRequests, QStringList({ "902,901,0", "903" }));

    board.NextBtn_Click();
    EXPECT_EQ(board.SelectedPage(), 1);
    EXPECT_EQ(board.BoardNoun(), QStringLiteral("Gifters"));
    // The remaining time follows the selected board: 90000 seconds is just over a day, against
    // 3601 for the bits board.
    EXPECT_EQ(board.RemainTime(), QStringLiteral("1 day"));
    board.NextBtn_Click();
    EXPECT_EQ(board.SelectedPage(), 1) << "nothing past the last board";
    board.PreviousBtn_Click();
    EXPECT_EQ(board.SelectedPage(), 0);
}

TEST_F(LeaderboardUCTest, TheSameChannelReloadsAfterFiveMinutesAnotherAtOnce)
{
    Show(QStringLiteral("501"));
    // One second short of the limit, so the second Show must reuse what is loaded and leave the
    // count at 1.
    TaskClock::Instance().Advance(299s);
    Show(QStringLiteral("501"));
    EXPECT_EQ(boards["501"], 1);
    // This makes exactly 300 seconds, at which the reload is already due. The period changes
    // beforehand so the new text proves the fresh answer was used.
    TaskClock::Instance().Advance(1s);
    period = "month";
    Show(QStringLiteral("501"));
    EXPECT_EQ(boards["501"], 2);
    EXPECT_EQ(board.PeriodText(), QStringLiteral("Monthly"));

    period = "alltime";
    Show(QStringLiteral("502"));
    EXPECT_EQ(boards["502"], 1) << "another channel loads at once";
    EXPECT_EQ(board.PeriodText(), QStringLiteral("Monthly")) << "an unknown period keeps the text";
}

TEST_F(LeaderboardUCTest, SwitchedOffBoards)
{
    // With no bits board the control has to move to page 1 by itself, and going back must not
    // reach the missing page 0.
    cheers = false;
    Show(QStringLiteral("501"));
    EXPECT_FALSE(board.IsNoLeaderboardShown());
    EXPECT_EQ(board.SelectedPage(), 1) << "only the gift board";
    board.PreviousBtn_Click();
    EXPECT_EQ(board.SelectedPage(), 1);

    gifts = false;
    // A different channel is needed here: the same one would not reload within five minutes, and
    // the changed switch would go unnoticed.
    Show(QStringLiteral("502"));
    EXPECT_TRUE(board.IsNoLeaderboardShown());
}

TEST_F(LeaderboardUCTest, AFailedLoadStopsTheRingAndSaysSo)
{
    // Replaces the answer set up by the constructor with a GraphQL error that carries no data.
    gql.AnswerJson(QStringLiteral("ChannelLeaderboards"), json::parse(R"({"errors":[{"message":"down"}]})"));
    Show(QStringLiteral("501"));
    EXPECT_FALSE(board.IsLoading());
    EXPECT_FALSE(board.StatusText().isEmpty());
    EXPECT_TRUE(board.Cheers().isEmpty());
}

} // namespace
