/*
 * Drives a channel page inside a real navigation frame while a fake service answers its requests
 * by operation name, then checks the widgets and the recorded requests. The fixture installs
 * default replies; a test changes them before the step that triggers the request, since replies
 * arrive asynchronously and are waited for. One page object is reused for successive channels, so
 * much of the checking concerns state left over from the channel before. Holding replies and
 * releasing them later fixes the order in which they arrive.
 */
#include "SocialService.h"

#include "Data/ItemList.h"
#include "Frame.h"
#include "Helpers/ItemNavigation.h"
#include "Helpers/RefreshHelper.h"
#include "MainPage.h"
#include "UserControls/ChannelPanelsUC.h"
#include "UserControls/ListControls/ItemsGV.h"
#include "UserControls/TabMenu.h"
#include "ViewModels/UserVM.h"
#include "Views/ChannelView.h"
#include "Views/PlayerView.h"
#include "Views/ShellPages.h"
#include "Views/SocialPages.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

using Corvane::ChannelView;
using Corvane::ChannelViewParameter;
using CorvaneFakes::WaitUntil;
using json = nlohmann::ordered_json;

// Builds the reply to the channel request. "rivenstone" gets id 1001 and partner status, and any
// other login gets 2002 and no partner status. The display name is the login plus " shown", so a
// title taken from the reply differs from one that merely repeats the login. The nested braces
// matter: the JSON library turns a list into an object when each element is a pair starting with a
// string.
json ChannelReply(const std::string& login, bool live)
{
    json user = { { "id", login == "rivenstone" ? "1001" : "2002" },
                  { "login", login },
                  { "displayName", login + " shown" },
                  { "roles", { { "isPartner", login == "rivenstone" } } },
                  { "stream", nullptr },
                  { "__typename", "User" } };
    // An offline channel keeps the null stream set above; a live one gets an object in its place.
    if (live)
        user["stream"] = { { "id", "9" }, { "type", "live" }, { "viewersCount", 5 } };
    return { { "data", { { "user", user } } } };
}

// Both at() calls throw when the key is absent, and get() throws when the value is no string, so a
// request of the wrong shape is not read as an empty value.
std::string Variable(const json& operation, const char* name)
{
    return operation.at("variables").at(name).get<std::string>();
}

class ChannelViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration has to come before the first Open, which reads ShellPages::Channel.
        Corvane::RegisterSocialPages();
        Corvane::MainPage::MFrame = &frame;
        frame.resize(900, 700);
        frame.show();
        // The live set is read when a request arrives, not here, so a test can add a login any
        // time before it opens that channel.
        service.handlers["ChannelRoot_Channel"] = [this](const json& op) {
            const std::string login = Variable(op, "currentChannelLogin");
            return ChannelReply(login, live.contains(QString::fromStdString(login)));
        };
        // These two operations are answered with no user, so the tests rest on the main channel
        // reply alone.
        for (const char* name : { "ChannelRoot_ChannelInfoBar", "OfflineBannerOverlay" })
            service.Answer(name, { { "data", { { "user", nullptr } } } });
        service.Fixture("ChannelPanels");
        service.Fixture("FilterableVideoTower_Videos");
        service.Fixture("ClipsCards__User");
        service.Fixture("ChannelFollowers");
        service.Fixture("followsAndSubscriptions");
    }

    void TearDown() override
    {
        // The fixture's members are destroyed after TearDown, so the static pointer is cleared
        // while the frame still exists. The page entries are reset too, and the next SetUp
        // registers them again.
        Corvane::MainPage::MFrame = nullptr;
        Corvane::ShellPages::Channel = {};
        Corvane::ShellPages::Following = {};
    }

    // Returns as soon as the navigation is done, usually before any reply has arrived, so callers
    // wait with Shows before checking loaded data. The result is null if the frame shows some
    // other kind of page.
    ChannelView* Open(const QString& login)
    {
        frame.Navigate(Corvane::ShellPages::Channel, QVariant::fromValue(ChannelViewParameter{ login }));
        return qobject_cast<ChannelView*>(frame.Content());
    }

    // Waits until the page has a channel and the title matches. Pass the "... shown" form: the
    // bare login is already displayed while the reply is pending.
    bool Shows(ChannelView* page, const QString& displayName)
    {
        return WaitUntil([&] { return page->Channel() && page->DisplayNameTB->text() == displayName; }, 5000);
    }

    void SelectTab(ChannelView* page, int tab) { page->TopHeader->SetSelectedIndex(tab); }

    // Members are destroyed in reverse order, so the service still exists while the frame is torn
    // down.
    SocialService service;
    Platform::Frame frame;
    // Logins that the channel reply reports as live.
    QSet<QString> live;
};

TEST_F(ChannelViewTest, ItemClickOpensTheChannelAndTheSameLoginAsksNothingAgain)
{
    auto user = std::make_shared<CorvaneApi::GplData::Models::UserNode>();
    user->Login = QStringLiteral("rivenstone");
    // Takes the route of a clicked grid item instead of Open, so the login has to travel from the
    // user node through its view model into the page's parameter.
    ASSERT_TRUE(Corvane::PerformNavigation(
        Corvane::ItemNavigation(std::make_shared<Corvane::UserVM>(user), Corvane::ItemsControlKind::Grid)));
    auto* page = qobject_cast<ChannelView*>(frame.Content());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Shows(page, "rivenstone shown"));
    ASSERT_TRUE(WaitUntil([&] { return page->InfoGV->Count() == 1; }, 5000)) << "the extension panel has nothing to show";
    EXPECT_TRUE(page->PartnerMark->isVisible());
    EXPECT_TRUE(page->OffineBorder->isVisible()) << "an offline channel shows its offline banner";
    EXPECT_FALSE(page->LiveMark->isVisible());
    EXPECT_FALSE(page->FollowBtn->isVisible()) << "nobody is signed in";
    // The panels are requested by the id from the channel reply, not by login, so this request
    // depends on that reply.
    EXPECT_EQ(Variable(service.Operations("ChannelPanels").at(0), "id"), "1001");

    EXPECT_EQ(Open(QStringLiteral("rivenstone")), page) << "the page is kept for the whole run";
    // Repeats the open in two more forms: the login as a bare string, then a parameter without a
    // login. Neither may start a request or replace the channel shown.
    page->LoadData(QVariant(QStringLiteral("rivenstone")));
    page->LoadData(QVariant::fromValue(ChannelViewParameter{}));
    // The condition is never true, so this is a fixed pause. It gives an unwanted request time to
    // show up before the counts are read; without it the checks could pass too early.
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(service.Count("ChannelRoot_Channel"), 1);
    EXPECT_EQ(service.Count("ChannelPanels"), 1);
}

TEST_F(ChannelViewTest, LiveChannelHidesTheOfflineBannerAndLiveButtonOpensThePlayer)
{
    // Must precede Open, because the reply is built from this set.
    live.insert(QStringLiteral("quartz"));
    ChannelView* page = Open(QStringLiteral("quartz"));
    ASSERT_TRUE(Shows(page, "quartz shown"));
    EXPECT_FALSE(page->OffineBorder->isVisible());
    EXPECT_TRUE(page->LiveMark->isVisible());
    page->LiveBtn->click();
    ASSERT_TRUE(frame.SourcePageType().Is<Corvane::PlayerView>());
    // The login and live flag are carried in the navigation parameter; the frame's current page
    // type was checked just before.
    const auto parameter = frame.CurrentParameter().value<Corvane::PlayerViewParameter>();
    EXPECT_EQ(parameter.Login, "quartz");
    EXPECT_TRUE(parameter.IsLive);
}

TEST_F(ChannelViewTest, ListTabsLoadOnFirstVisitAndChoicesReloadOnlyVisitedTabs)
{
    ChannelView* page = Open(QStringLiteral("rivenstone"));
    ASSERT_TRUE(Shows(page, "rivenstone shown"));
    // Both choices are made before their tabs were ever shown. They send nothing now but are kept
    // for the first load: index 0 appears below as the sort "TIME", and clip index 1 as the filter
    // "LAST_DAY".
    page->VideoSortCBB->setCurrentIndex(0);
    page->ClipTypeCBB->setCurrentIndex(1);
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(service.Count("FilterableVideoTower_Videos"), 0) << "a choice of a tab never shown loads nothing";

    SelectTab(page, ChannelView::VideosTab);
    ASSERT_TRUE(WaitUntil([&] { return page->TabLoaded(ChannelView::VideosTab); }, 5000));
    EXPECT_EQ(page->ContentFV->currentIndex(), ChannelView::VideosTab);
    ASSERT_NE(page->VideosGV->ItemsSource(), nullptr);
    EXPECT_GT(page->VideosGV->ItemsSource()->rowCount(), 0);
    // Leaves the tab and comes back, which must not cause a second load.
    SelectTab(page, ChannelView::InfoTab);
    SelectTab(page, ChannelView::VideosTab);
    WaitUntil([] { return false; }, 200);
    // Counts first pages rather than all requests, since a list may fetch further pages by itself.
    // Those carry a cursor and are no reload.
    ASSERT_EQ(service.FirstPages("FilterableVideoTower_Videos"), 1) << "a loaded tab is not asked again";
    const json first = service.Operations("FilterableVideoTower_Videos").at(0).at("variables");
    EXPECT_EQ(first.at("videoSort"), "TIME");
    EXPECT_TRUE(first.at("broadcastType").is_null()) << "no type chosen lists every type";

    // Unlike the choices above, this one belongs to a tab already visited, so it reloads at once.
    page->VideoTypeCBB->setCurrentIndex(3);
    ASSERT_TRUE(WaitUntil([&] { return service.FirstPages("FilterableVideoTower_Videos") == 2; }, 5000));
    // Keeps the requests with a null cursor, so index 0 is the first load and index 1 the reload
    // after the type was chosen, however many further pages came between.
    QList<json> firstPages;
    for (const json& op : service.Operations("FilterableVideoTower_Videos")) {
        if (op.at("variables").at("cursor").is_null())
            firstPages.append(op);
    }
    EXPECT_EQ(firstPages.at(1).at("variables").at("broadcastType"), "ARCHIVE") << "the fourth type lists past broadcasts";

    SelectTab(page, ChannelView::ClipsTab);
    ASSERT_TRUE(service.WaitForCount("ClipsCards__User", 1));
    EXPECT_EQ(service.Operations("ClipsCards__User").at(0).at("variables").at("criteria").at("filter"), "LAST_DAY");
}

TEST_F(ChannelViewTest, FailedTabLoadCanBeTriedAgain)
{
    // Replaces the fixture reply from SetUp, so the failure is limited to this tab and the channel
    // itself still loads.
    service.Refuse("ChannelFollowers");
    ChannelView* page = Open(QStringLiteral("rivenstone"));
    ASSERT_TRUE(Shows(page, "rivenstone shown"));
    SelectTab(page, ChannelView::FollowersTab);
    ASSERT_TRUE(WaitUntil([&] { return page->RetryBtn->isVisible(); }, 5000));
    EXPECT_TRUE(page->StatusTB->isVisible());
    // After a failure the tab is neither loaded nor loading. Either flag left set would make the
    // page treat the tab as done or busy.
    EXPECT_FALSE(page->TabLoaded(ChannelView::FollowersTab));
    EXPECT_FALSE(page->TabLoading(ChannelView::FollowersTab));

    // The working reply has to be in place before the click, which sends the request again.
    service.Fixture("ChannelFollowers");
    page->RetryBtn->click();
    ASSERT_TRUE(WaitUntil([&] { return page->TabLoaded(ChannelView::FollowersTab); }, 5000));
    EXPECT_EQ(page->FollowersGV->ItemsSource()->rowCount(), 2);
    EXPECT_FALSE(page->RetryBtn->isVisible());
}

TEST_F(ChannelViewTest, SwitchingChannelsDetachesListsAndDropsTheEarlierChannelsReplies)
{
    ChannelView* page = Open(QStringLiteral("rivenstone"));
    ASSERT_TRUE(Shows(page, "rivenstone shown"));
    SelectTab(page, ChannelView::VideosTab);
    ASSERT_TRUE(WaitUntil([&] { return page->TabLoaded(ChannelView::VideosTab); }, 5000));

    // The second channel's followers are slow; meanwhile a third channel is opened.
    Open(QStringLiteral("quartz"));
    // Checked without waiting: the old list must be gone as soon as the next channel is opened,
    // not when its reply arrives.
    EXPECT_EQ(page->VideosGV->ItemsSource(), nullptr) << "the earlier channel's videos are not shown";
    EXPECT_FALSE(page->TabLoaded(ChannelView::VideosTab));
    EXPECT_EQ(page->ContentFV->currentIndex(), ChannelView::InfoTab);
    ASSERT_TRUE(Shows(page, "quartz shown"));
    // Holds the followers reply of "quartz", so it is still outstanding when the page moves on.
    service.hold = [](const QString& name, const json&) { return name == "ChannelFollowers"; };
    SelectTab(page, ChannelView::FollowersTab);
    ASSERT_TRUE(WaitUntil([&] { return service.HeldCount() == 1; }, 5000));

    // The new condition applies to later requests; the followers reply stays held, which is why
    // the count goes from 1 to 2.
    service.hold = [](const QString& name, const json& op) {
        return name == "ChannelRoot_Channel" && Variable(op, "currentChannelLogin") == "slate";
    };
    Open(QStringLiteral("slate"));
    ASSERT_TRUE(WaitUntil([&] { return service.HeldCount() == 2; }, 5000));
    service.hold = nullptr;
    // Returns to the first channel while two replies for other channels are pending: followers for
    // "quartz" and the channel reply for "slate".
    Open(QStringLiteral("rivenstone"));
    ASSERT_TRUE(Shows(page, "rivenstone shown"));

    // Both outdated replies arrive now, after "rivenstone" is on screen. The pause lets them be
    // processed, so the checks show that they changed nothing.
    service.ReleaseHeld();
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(page->ChannelName(), "rivenstone");
    EXPECT_EQ(page->DisplayNameTB->text(), "rivenstone shown") << "the slow channel's late reply was dropped";
    EXPECT_EQ(page->FollowersGV->ItemsSource(), nullptr) << "the earlier channel's followers stay out";
    EXPECT_FALSE(page->TabLoaded(ChannelView::FollowersTab));
}

TEST_F(ChannelViewTest, RefreshReloadsTheChannelShownAndAFailedChannelOpensAgain)
{
    service.Refuse("ChannelRoot_Channel");
    ChannelView* page = Open(QStringLiteral("rivenstone"));
    ASSERT_TRUE(WaitUntil([&] { return page->StatusTB->text() == "This channel could not be loaded."; }, 5000));
    EXPECT_TRUE(page->StatusTB->isVisible());
    EXPECT_EQ(page->Channel(), nullptr);

    // The handler is replaced before the same login is opened again. A failed load must not count
    // as the channel already shown, or this Open would send nothing.
    service.handlers["ChannelRoot_Channel"] = [](const json&) { return ChannelReply("rivenstone", false); };
    Open(QStringLiteral("rivenstone"));
    ASSERT_TRUE(Shows(page, "rivenstone shown")) << "the same login is tried again after a failure";
    EXPECT_FALSE(page->StatusTB->isVisible());
    SelectTab(page, ChannelView::VideosTab);
    ASSERT_TRUE(WaitUntil([&] { return page->TabLoaded(ChannelView::VideosTab); }, 5000));

    QVariantAnimation animation;
    // The duration is 100 seconds, far longer than the waits below, so a stopped animation means
    // the refresh ended it and not that it ran out.
    animation.setDuration(100000);
    // Holding the channel reply keeps the refresh unfinished, so the animation can be seen
    // running.
    service.hold = [](const QString& name, const json&) { return name == "ChannelRoot_Channel"; };
    Corvane::RefreshHelper::RequestRefresh(&animation);
    ASSERT_TRUE(WaitUntil([&] { return service.HeldCount() == 1; }, 5000));
    EXPECT_EQ(animation.state(), QAbstractAnimation::Running);
    service.hold = nullptr;
    service.ReleaseHeld();
    ASSERT_TRUE(WaitUntil([&] { return service.FirstPages("FilterableVideoTower_Videos") == 2; }, 5000))
        << "the tab shown loads again";
    ASSERT_TRUE(WaitUntil([&] { return animation.state() == QAbstractAnimation::Stopped; }, 5000));
    // Three channel requests: the refused one, the second open and the refresh. The panels were
    // requested twice, as the refused load never reached them.
    EXPECT_EQ(service.Count("ChannelRoot_Channel"), 3);
    EXPECT_EQ(service.Count("ChannelPanels"), 2);
}

TEST_F(ChannelViewTest, ASlowOrBrokenReplySaysSoAndRefreshLoadsAgain)
{
    // With the reply held, the loading state lasts long enough to be checked. Until the display
    // name is known, the login serves as title.
    service.hold = [](const QString& name, const json&) { return name == "ChannelRoot_Channel"; };
    ChannelView* page = Open(QStringLiteral("rivenstone"));
    ASSERT_TRUE(WaitUntil([&] { return service.HeldCount() == 1; }, 5000));
    EXPECT_TRUE(page->StatusTB->isVisible()) << "a slow reply shows that the page loads";
    EXPECT_EQ(page->StatusTB->text(), QStringLiteral("Loading…"));
    EXPECT_EQ(page->DisplayNameTB->text(), QStringLiteral("rivenstone"));
    service.hold = nullptr;

    // Valid JSON, but the login is a number: no channel of this name.
    for (const char* broken : { R"({"id":"1001","login":5,"displayName":"x","__typename":"User"})", R"({"__typename":"User"})" }) {
        service.handlers["ChannelRoot_Channel"] = [broken](const json&) {
            return json { { "data", { { "user", json::parse(broken) } } } };
        };
        Corvane::RefreshHelper::RequestRefresh(nullptr);
        // In the first round this also delivers the reply held above, after the refresh has been
        // requested.
        service.ReleaseHeld();
        ASSERT_TRUE(WaitUntil([&] { return page->StatusTB->text() == "This channel could not be loaded."; }, 5000)) << broken;
        EXPECT_TRUE(page->StatusTB->isVisible());
        EXPECT_EQ(page->Channel(), nullptr);
        EXPECT_EQ(page->DisplayNameTB->text(), QStringLiteral("rivenstone")) << "the page keeps a title";
    }

    service.handlers["ChannelRoot_Channel"] = [](const json&) { return ChannelReply("rivenstone", false); };
    Corvane::RefreshHelper::RequestRefresh(nullptr);
    ASSERT_TRUE(Shows(page, "rivenstone shown")) << "the service is back";
    EXPECT_FALSE(page->StatusTB->isVisible());
}

TEST_F(ChannelViewTest, FollowToggleKeepsWhatTheServiceConfirmed)
{
    // The token is stored before the page opens, so the follow state is asked for during the first
    // load.
    service.bench.StoreToken(QStringLiteral("viewer-token"));
    // A null follower means that the viewer does not follow the channel, hence the unchecked
    // button below.
    service.Answer("followsAndSubscriptions", { { "data", { { "user", { { "self", { { "follower", nullptr } } } } } } } });
    service.Fixture("FollowButton_FollowUser");
    service.Refuse("FollowButton_UnfollowUser");
    ChannelView* page = Open(QStringLiteral("rivenstone"));
    ASSERT_TRUE(WaitUntil([&] { return page->FollowBtn->isVisible(); }, 5000));
    EXPECT_FALSE(page->FollowBtn->isChecked());

    page->FollowBtn->click();
    // First waits for the request to go out, then for the button to be enabled again, which marks
    // the reply as handled. The checked state is meaningful only after that.
    ASSERT_TRUE(service.WaitForCount("FollowButton_FollowUser", 1));
    ASSERT_TRUE(WaitUntil([&] { return page->FollowBtn->isEnabled(); }, 5000));
    EXPECT_TRUE(page->FollowBtn->isChecked());
    EXPECT_EQ(service.Operations("FollowButton_FollowUser").at(0).at("variables").at("input").at("targetID"), "1001");
    EXPECT_FALSE(page->StatusTB->isVisible());

    page->FollowBtn->click();
    ASSERT_TRUE(service.WaitForCount("FollowButton_UnfollowUser", 1));
    ASSERT_TRUE(WaitUntil([&] { return page->FollowBtn->isEnabled(); }, 5000));
    // The click had unchecked the button; the refusal must restore the last confirmed state and
    // explain it in the status text.
    EXPECT_TRUE(page->FollowBtn->isChecked()) << "a refused unfollow puts the toggle back";
    EXPECT_TRUE(page->StatusTB->isVisible());
    EXPECT_TRUE(page->StatusTB->text().contains("rivenstone shown"));

    // Holds the next channel's reply to look at the gap between two channels. The toggle must be
    // hidden there, as it would still show the state of the previous one.
    service.hold = [](const QString& name, const json&) { return name == "ChannelRoot_Channel"; };
    Open(QStringLiteral("quartz"));
    EXPECT_FALSE(page->FollowBtn->isVisible()) << "no toggle while the next channel is not shown yet";
    service.hold = nullptr;
    service.ReleaseHeld();
    ASSERT_TRUE(WaitUntil([&] { return page->FollowBtn->isVisible(); }, 5000));
    // The button was checked for "rivenstone", so an unchecked one shows that the state was read
    // anew for "quartz".
    EXPECT_FALSE(page->FollowBtn->isChecked()) << "the toggle shows the new channel's state";
}

TEST_F(ChannelViewTest, SignInChangeReadsTheNewViewersFollowState)
{
    ChannelView* page = Open(QStringLiteral("rivenstone"));
    ASSERT_TRUE(Shows(page, "rivenstone shown"));
    // Without a signed-in viewer there is no follow state to ask for.
    EXPECT_EQ(service.Count("followsAndSubscriptions"), 0);

    service.SignIn();
    ASSERT_TRUE(WaitUntil([&] { return page->FollowBtn->isVisible(); }, 5000));
    EXPECT_TRUE(page->FollowBtn->isChecked()) << "the fixture's viewer follows the channel";

    service.SignOut();
    // No wait here: the toggle must vanish during the sign-out call itself.
    EXPECT_FALSE(page->FollowBtn->isVisible()) << "signing out hides the toggle at once";
}

TEST_F(ChannelViewTest, PanelsShowPlainTextAndOfferOnlyWebLinks)
{
    json panels = service.bench.gql.LoadFixture("ChannelPanels");
    // A reference into the loaded JSON, so the assignment below changes the reply itself.
    // Replacing the second entry with a default panel raises the card count to 2, against 1 with
    // the unchanged fixture.
    auto& list = panels["data"]["user"]["panels"];
    list[1] = { { "id", "2" }, { "type", "DEFAULT" }, { "title", "<b>Rules</b>" },
                { "linkURL", "javascript:alert(1)" }, { "description", "<img src=x onerror=1> **be nice**" } };
    service.Answer("ChannelPanels", panels);
    ChannelView* page = Open(QStringLiteral("rivenstone"));
    ASSERT_TRUE(WaitUntil([&] { return page->InfoGV->Count() == 2; }, 5000));

    QWidget* safe = page->InfoGV->Card(0);
    // isHidden() reports whether the button itself was hidden, whereas isVisible() would also
    // depend on its parents being on screen.
    EXPECT_FALSE(safe->findChild<QPushButton*>("LinkBtn")->isHidden());
    EXPECT_TRUE(safe->findChild<QTextBrowser*>("DescriptionTB")->toPlainText().contains("Speedrunner from Vienna."));

    QWidget* unsafe = page->InfoGV->Card(1);
    auto* title = unsafe->findChild<QLabel*>("TitleTB");
    EXPECT_EQ(title->text(), "<b>Rules</b>");
    // text() returns the raw string in any format, so the format is checked too: plain text makes
    // the label draw the tags as characters.
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_TRUE(unsafe->findChild<QPushButton*>("LinkBtn")->isHidden()) << "a javascript: link is not offered";
    // Had the description been read as HTML, the tag would be missing from the plain text.
    EXPECT_TRUE(unsafe->findChild<QTextBrowser*>("DescriptionTB")->toPlainText().contains("<img src=x onerror=1>"));
}

TEST_F(ChannelViewTest, ShareCopiesTheChannelsWebAddress)
{
    ChannelView* page = Open(QStringLiteral("rivenstone"));
    ASSERT_TRUE(Shows(page, "rivenstone shown"));
    page->ShareBtn->click();
    // The trailing slash is stripped so that appending "/rivenstone" gives exactly one. The
    // address uses the login, not the display name.
    const QString root = Corvane::Shared::AppConfig::Url("service.webRoot").toString(QUrl::StripTrailingSlash);
    EXPECT_EQ(QApplication::clipboard()->text(), root + "/rivenstone");
}

} // namespace
