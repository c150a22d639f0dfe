/*
 * Checks the cheer picker: the text a cheer produces, the choice of thumbnail, and the loading of
 * actions and balance for a channel. A load needs a signed-in user, which SignIn() sets up by
 * storing a token and a user. After that, a new channel id fetches both parts from a local server
 * whose failures a test can switch on separately. Results are read from the list widgets and the
 * accessors, and the destructor clears the sign-in and the configuration again.
 */
#include "Config/AppConfig.h"
#include "Encryptions/EncrytionsWithKey.h"
#include "FakeHttpServer.h"
#include "Helpers/Converters/NumberConverter.h"
#include "MainPage.h"
#include "TestEnvironment.h"
#include "TokenKey.h"
#include "UserControls/Chat/CheersUC.h"
#include "WaitUntil.h"
#include "napis/Authentications.h"

#include <QListWidget>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Corvane::BitActionVM;
using Corvane::CheersUC;
using CorvaneApi::napis::Authentications;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using CorvaneFakes::WaitUntil;
using json = nlohmann::ordered_json;

TEST(CheerText, PrefixThenAmountWithoutABlank)
{
    EXPECT_EQ(CheersUC::CheerText(QStringLiteral("Cheer"), 100), QStringLiteral("Cheer100"));
    EXPECT_EQ(CheersUC::CheerText(QStringLiteral("corgo"), 1), QStringLiteral("corgo1"));
    // Ten billion does not fit into 32 bits, so this fails if the amount is narrowed on its way
    // into the text.
    EXPECT_EQ(CheersUC::CheerText(QStringLiteral("Cheer"), 10000000000LL), QStringLiteral("Cheer10000000000"));
}

TEST(CheerThumb, TheFirstTiersDarkStaticPictureAtScaleTwo)
{
    const auto action = [](const json& tiers) {
        return BitActionVM(std::make_shared<CorvaneApi::napis::Models::BitAction>(
            CorvaneApi::Json::FromJson<CorvaneApi::napis::Models::BitAction>(json { { "tiers", tiers } })));
    };
    // Only the path first tier, "dark", "static", "2" counts. A tier with just a light picture, or
    // no tiers at all, gives an empty address rather than another picture.
    EXPECT_EQ(action(json::parse(R"([{"images":{"dark":{"static":{"2":"https://c.test/2.png"}}}}])")).Thumb(),
              QStringLiteral("https://c.test/2.png"));
    EXPECT_TRUE(action(json::parse(R"([{"images":{"light":{"static":{"2":"x"}}}}])")).Thumb().isEmpty());
    EXPECT_TRUE(action(json::array()).Thumb().isEmpty());
}

// The picker against stand-in cheer actions (one action "P<channel id>" with tiers of 1 and
// 100 bits) and a balance of 12345.
class CheersUCTest : public ::testing::Test {
protected:
    CheersUCTest()
    {
        Corvane::Shared::AppConfig::Override({ { "service", { { "restRoot", server.BaseUrl().toString().toStdString() } } } });
        server.Route("GET", QStringLiteral("/v5/bits/actions"), [this](const RecordedRequest& request) {
            // The channel id goes into the prefix, so a test can tell which channel's load filled
            // the picker.
            const QString channel = request.query.queryItemValue(QStringLiteral("channel_id"));
            // Counted before the failure check, so failed requests are counted too.
            ++actionRequests;
            if (failActions)
                return FakeResponse::Text("down", 503);
            const json body = { { "actions",
                { { { "prefix", ("P" + channel).toStdString() },
                    { "tiers", { { { "min_bits", 1 }, { "id", 1 } }, { { "min_bits", 100 }, { "id", 100 } } } } } } } };
            // Only channel 801 is answered late, which lets a load started after it finish first.
            return FakeResponse::Json(QByteArray::fromStdString(body.dump())).Delayed(channel == "801" ? 300 : 0);
        });
        server.RoutePrefix("GET", QStringLiteral("/v5/users/"), [this](const RecordedRequest&) {
            if (failBalance)
                return FakeResponse::Text("down", 503);
            return FakeResponse::Json(R"({"balance":12345})");
        });
    }
    ~CheersUCTest() override
    {
        // The stored key and the user are shared state; left in place, they would make the next
        // test start signed in.
        Authentications::RemoveKey(Authentications::auth_key);
        Corvane::MainPage::User.reset();
        Corvane::Shared::AppConfig::ClearOverride();
    }

    static void SignIn()
    {
        // The stored form is the encrypted one, made with TokenKey::Get(), so the token cannot be
        // put in as plain text.
        Authentications::SetValue(Authentications::auth_key,
            *Quillet::Encryptions::EncrytionsWithKey::Encrypt(QStringLiteral("t0ken"), Corvane::Shared::TokenKey::Get(), true));
        CorvaneApi::napis::Models::User user;
        user.Id = QStringLiteral("12345");
        user.Login = QStringLiteral("viewer");
        Corvane::MainPage::User = user;
    }

    // Sets the channel and waits for its load to end.
    void Show(const QString& channel)
    {
        // Setting the id is enough to start a load, as other tests here rely on. The explicit call
        // below returns a task that can be run to its end.
        picker.SetChannelId(channel);
        CorvaneTest::Run(picker.CheerBtn_ChannelIdChanged());
    }

    // Uses the application's own converter, so the expected text follows its digit grouping
    // instead of repeating it.
    static QString Grouped(qint64 n) { return Corvane::NumberConverter().Convert(QVariant::fromValue(n)); }

    CorvaneFakes::FakeHttpServer server;
    int actionRequests = 0;
    bool failActions = false;
    bool failBalance = false;
    CheersUC picker;
};

TEST_F(CheersUCTest, SignedOutLoadsNothing)
{
    picker.SetChannelId(QStringLiteral("1"));
    // Gives work queued by the new channel id a chance to run, so that a count of 0 means more
    // than not having waited.
    QCoreApplication::processEvents();
    EXPECT_EQ(actionRequests, 0);
    EXPECT_EQ(picker.CheersGV()->count(), 0);
    EXPECT_FALSE(picker.StatusText().isEmpty());
}

TEST_F(CheersUCTest, LoadsOncePerChannelAndCheersPrefixAndAmount)
{
    SignIn();
    picker.SetChannelId(QStringLiteral("7"));
    // The arrival of the balance is taken as the sign that the load is over; the list of actions
    // is read only after it.
    ASSERT_TRUE(WaitUntil([&] { return picker.Balace().has_value(); }, 5000));
    EXPECT_EQ(picker.BalanceShown(), QStringLiteral("Bits: ") + Grouped(12345));
    picker.SetChannelId(QStringLiteral("7"));
    QCoreApplication::processEvents();
    EXPECT_EQ(actionRequests, 1) << "the same channel again does not reload";

    ASSERT_EQ(picker.CheersGV()->count(), 1);
    // Selecting an action is what reveals its tiers, and clearing the selection further down hides
    // them again.
    picker.CheersGV()->setCurrentRow(0);
    EXPECT_FALSE(picker.TierGV()->isHidden());
    ASSERT_EQ(picker.TierGV()->count(), 2);
    QStringList cheers;
    QObject::connect(&picker, &CheersUC::CheerSelected, [&cheers](const QString& text) { cheers << text; });
    // Index 1 is the second tier, with a minimum of 100 bits. Prefix "P7" and amount 100 join to
    // "P7100".
    picker.TierGV_ItemClick(1);
    EXPECT_EQ(cheers, QStringList({ "P7100" }));

    picker.CheersGV()->clearSelection();
    EXPECT_TRUE(picker.TierGV()->isHidden());
}

TEST_F(CheersUCTest, AFailedBalanceShowsNoneAndFailedActionsEmptyThePicker)
{
    SignIn();
    Show(QStringLiteral("1"));
    ASSERT_TRUE(picker.Balace());
    // Only the balance fails from here on. The new actions must still appear, while the balance
    // from channel 1 must not stay beside them.
    failBalance = true;
    Show(QStringLiteral("2"));
    EXPECT_EQ(picker.Actions().size(), 1);
    EXPECT_EQ(picker.Actions().front().Data->Prefix, QStringLiteral("P2"));
    EXPECT_FALSE(picker.Balace()) << "no balance of the earlier load beside the new actions";
    EXPECT_TRUE(picker.BalanceShown().isEmpty());

    // Without actions the picker is emptied instead of keeping those of channel 2, and the status
    // text explains why.
    failActions = true;
    Show(QStringLiteral("3"));
    EXPECT_TRUE(picker.Actions().isEmpty());
    EXPECT_EQ(picker.CheersGV()->count(), 0);
    EXPECT_FALSE(picker.StatusText().isEmpty());
}

TEST_F(CheersUCTest, SignOutClearsTheActionsAndTheBalance)
{
    SignIn();
    Show(QStringLiteral("1"));
    ASSERT_FALSE(picker.Actions().isEmpty());
    Authentications::RemoveKey(Authentications::auth_key);
    // The signal is raised by hand after the key is removed. The checks follow directly, so the
    // picker has to clear itself within the emit.
    emit Authentications::Events().AuthChanged(false);
    EXPECT_TRUE(picker.Actions().isEmpty());
    EXPECT_FALSE(picker.Balace());
}

TEST_F(CheersUCTest, TheNewestLoadWins)
{
    SignIn();
    picker.SetChannelId(QStringLiteral("801")); // answered late
    Show(QStringLiteral("802"));
    QCoreApplication::processEvents();
    // Longer than the 300 by which channel 801's answer is delayed, so that answer has had time to
    // arrive and be ignored before the check.
    WaitUntil([] { return false; }, 500);
    ASSERT_EQ(picker.Actions().size(), 1);
    EXPECT_EQ(picker.Actions().front().Data->Prefix, QStringLiteral("P802"));
}

} // namespace
