/*
 * Tests how the main page moves between pages and where it puts the player, the menus and the
 * search box. Most tests navigate the page's frame or emit a control's signal, then read the
 * frame's current page, parameter and back stack. The browsing pages are plain test pages from the
 * bench, while PlayerView is the real one. The launch and submission tests at the end build their
 * own bench and page. Frame, player and player state are static, so a test relies on the most
 * recently built page.
 */
#include "UC/FullAds.h"
#include "MainPageBench.h"

#include "ApplicationData.h"
#include "ApplicationView.h"
#include "Data/Global.h"
#include "Frame.h"
#include "Settings.h"
#include "SystemNavigationManager.h"
#include "TestEnvironment.h"
#include "TestPages.h"
#include "UserControls/Players/PlayerUC.h"
#include "UserControls/SearchBox.h"
#include "UserControls/TabMenu.h"
#include "ViewModels/SearchSuggestionVM.h"
#include "Views/ChannelViewParameter.h"
#include "Views/PlayerView.h"
#include "Views/ShellPages.h"
#include "WaitUntil.h"
#include "WidgetInput.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Corvane::ChannelViewParameter;
using Corvane::MainPage;
using Corvane::PlayerView;
using Corvane::PlayerViewParameter;
using Corvane::PlayerVisibilityStates;
using Corvane::ShellPages;
using CorvaneFakes::WaitUntil;
using Platform::PageType;
using json = nlohmann::ordered_json;

void Pause(int ms)
{
    // The predicate never holds, so the full time passes while events are still handled; a
    // blocking sleep would hold back timers and signals.
    WaitUntil([] { return false; }, ms);
}

class MainPageNavigationTest : public ::testing::Test {
protected:
    // The frame pointer is read after the page is built, which the member order ensures: bench,
    // page, frame. Destruction runs the other way, so the page goes before the services it talks
    // to.
    MainPageNavigationTest() : page(bench.NewPage()), frame(MainPage::MFrame)
    {
        // The state is static and outlives a page, so it is reset both here and in the destructor;
        // a mini player left by another test would change what navigation does.
        PlayerView::PlayerState = PlayerVisibilityStates::Closed;
    }

    ~MainPageNavigationTest() override { PlayerView::PlayerState = PlayerVisibilityStates::Closed; }

    QList<QString> BackStackTypes() const
    {
        // Oldest entry first. The page now shown is not part of the back stack.
        QList<QString> types;
        for (const auto& entry : frame->BackStack())
            types << entry.SourcePageType.Name();
        return types;
    }

    MainPageBench bench;
    std::unique_ptr<MainPage> page;
    Platform::Frame* frame;
};

TEST_F(MainPageNavigationTest, NoPlayerPageStaysBehindThePlayerPage)
{
    // Confirms that the static frame pointer belongs to this page before the tests rely on it.
    ASSERT_EQ(frame, page->findChild<Platform::Frame*>(QStringLiteral("MainFrame")));
    frame->Navigate(ShellPages::Channel, QVariant::fromValue(ChannelViewParameter { "a" }));
    frame->Navigate<PlayerView>(QVariant::fromValue(PlayerViewParameter { "a", true, std::nullopt }));
    frame->Navigate(ShellPages::Channel, QVariant::fromValue(ChannelViewParameter { "b" }));
    frame->Navigate<PlayerView>(QVariant::fromValue(PlayerViewParameter { "b", true, std::nullopt }));
    // Four pages were opened and the last is current, so a plain history would be channel, player,
    // channel. The player entry between the two channel pages has been taken out.
    EXPECT_EQ(BackStackTypes(), (QList<QString> { "ChannelTestPage", "ChannelTestPage" }));
    // The newest entry is channel b, so going back from b's player leads to b's own page.
    EXPECT_EQ(frame->BackStack().back().Parameter.value<ChannelViewParameter>().Login, QStringLiteral("b"));
}

TEST_F(MainPageNavigationTest, AThirdSearchDropsTheEarlierOnes)
{
    struct Case {
        int searches;
        QList<QString> left;
    };
    for (const Case& c : { Case { 2, { "DiscoverTestPage", "SearchTestPage" } }, Case { 3, { "DiscoverTestPage" } } }) {
        frame->Navigate(ShellPages::Discover);
        // Drops what the earlier case left behind, so Discover becomes the first entry once the
        // first search opens.
        frame->ClearBackStack();
        for (int i = 0; i < c.searches; ++i)
            frame->Navigate(ShellPages::Search, QStringLiteral("q%1").arg(i));
        // With two searches the second is current and the first stays behind it, giving Discover,
        // Search. The third removes the earlier search entries, leaving Discover. The end of the
        // stack is compared, and the count below rules out search entries further down.
        EXPECT_EQ(BackStackTypes().mid(BackStackTypes().size() - c.left.size()), c.left) << c.searches;
        EXPECT_EQ(frame->CountBackStackEntriesOf(ShellPages::Search), c.left.count("SearchTestPage")) << c.searches;
    }
}

TEST_F(MainPageNavigationTest, MenuOpensItsPageOnceAndKeepsTheMoreMenuInStep)
{
    auto* menu = page->findChild<Corvane::TabMenu*>(QStringLiteral("MenuLV"));
    auto* more = page->findChild<QListWidget*>(QStringLiteral("MoreLV"));
    // Changing the index opens the page at once, so the frame can be checked without waiting.
    menu->SetSelectedIndex(2);
    EXPECT_TRUE(frame->SourcePageType() == ShellPages::Browser);
    EXPECT_EQ(more->currentRow(), 2);
    const int depth = frame->BackStackDepth();
    emit menu->SelectionChanged(); // a click on the entry already selected
    EXPECT_EQ(frame->BackStackDepth(), depth) << "the page shown is not opened again";
    // The link works in both directions: picking a row in the second menu moves the first one and
    // opens the page.
    more->setCurrentRow(1);
    EXPECT_EQ(menu->SelectedIndex(), 1);
    EXPECT_TRUE(frame->SourcePageType() == ShellPages::Following);
}

TEST_F(MainPageNavigationTest, ASideChannelOpensThePlayerLive)
{
    bench.AnswerSideLists(0, 2, {});
    // No sign-in is needed, since recommended channels are loaded for signed-out viewers too.
    CorvaneTest::Run(page->UpdateAuthData());
    auto* list = page->findChild<QListWidget*>(QStringLiteral("RecmdChannelLV"));
    ASSERT_EQ(list->count(), 2);
    // Row 1 is the second entry of the bench's reply, whose login is rec_1.
    emit list->itemClicked(list->item(1));
    ASSERT_TRUE(frame->SourcePageType().Is<PlayerView>());
    const auto parameter = frame->CurrentParameter().value<PlayerViewParameter>();
    EXPECT_EQ(parameter.Login, QStringLiteral("rec_1"));
    EXPECT_TRUE(parameter.IsLive);
}

TEST_F(MainPageNavigationTest, BackRequests)
{
    auto& view = Platform::ApplicationView::GetForCurrentView();
    auto& navigation = Platform::SystemNavigationManager::GetForCurrentView();
    // Back requests and full-screen mode go through the shared view, so it has to know this page's
    // window first.
    view.SetWindow(page.get());
    ASSERT_TRUE(WidgetInput::ShowActive(page.get()));

    // The result says whether the page handled the request, and here the frame is still empty.
    EXPECT_FALSE(navigation.RequestBack()) << "nothing to go back to: left to the window";

    frame->Navigate(ShellPages::Discover);
    frame->Navigate(ShellPages::Browser);
    // The three handlers are tried from the outside in: advertisement, full window, page history.
    // With Browser open over Discover, a request that slipped through too early would show as a
    // change of page.
    Pellora::FullAds::AdShown = true;
    EXPECT_TRUE(navigation.RequestBack()) << "a full-screen advertisement takes the request";
    // Static as well, so it must be cleared before the next request can reach the player or the
    // frame.
    Pellora::FullAds::AdShown = false;
    EXPECT_TRUE(frame->SourcePageType() == ShellPages::Browser);
    ASSERT_TRUE(view.TryEnterFullScreenMode());
    EXPECT_TRUE(navigation.RequestBack());
    EXPECT_FALSE(MainPage::Player->IsFullWindow()) << "full window is left first";
    EXPECT_TRUE(frame->SourcePageType() == ShellPages::Browser) << "without going back";

    EXPECT_TRUE(navigation.RequestBack());
    EXPECT_TRUE(frame->SourcePageType() == ShellPages::Discover);
    // The view is shared and outlives the fixture's page, so the page is taken off it before being
    // destroyed.
    view.SetWindow(nullptr);
}

TEST_F(MainPageNavigationTest, GamepadViewReopensTheMiniPlayer)
{
    page->CoreWindow_KeyDown(MainPage::GamepadView);
    // The reopening is delayed, so an immediate check would prove nothing; 300 ms gives it time to
    // happen wrongly.
    Pause(300);
    EXPECT_FALSE(frame->SourcePageType().IsValid()) << "no mini player: nothing happens";

    frame->Navigate<PlayerView>(QVariant::fromValue(PlayerViewParameter { "gamma", true, std::nullopt }));
    // Leaving PlayerView is what turns the player into the mini player, the state that the key
    // looks for.
    frame->Navigate(ShellPages::Discover);
    ASSERT_EQ(PlayerView::PlayerState, PlayerVisibilityStates::Minmized) << "leaving the player page shrinks it";
    page->CoreWindow_KeyDown(MainPage::GamepadView);
    EXPECT_TRUE(frame->SourcePageType() == ShellPages::Discover) << "the player page opens after a short wait";
    // The wait ends as soon as the player page is current, well within two seconds if the delay is
    // short.
    ASSERT_TRUE(WaitUntil([&] { return frame->SourcePageType().Is<PlayerView>(); }, 2000));
    EXPECT_EQ(PlayerView::PlayerState, PlayerVisibilityStates::Maximized);
    EXPECT_EQ(PlayerView::Self->Parameter().Login, QStringLiteral("gamma")) << "the same channel again";
}

TEST_F(MainPageNavigationTest, ThePlayerFollowsThePlayerPage)
{
    // The page must be shown and laid out, because the test compares real geometry.
    ASSERT_TRUE(WidgetInput::ShowActive(page.get()));
    frame->Navigate<PlayerView>(QVariant::fromValue(PlayerViewParameter { "gamma", true, std::nullopt }));
    auto* area = PlayerView::Self->findChild<QWidget*>(QStringLiteral("PlayerPlaceholder"));
    ASSERT_NE(area, nullptr);
    // The placeholder's corner is translated into the coordinates of the player's parent. The two
    // widgets have different parents, so their own positions could not be compared directly.
    const QRect over(area->mapTo(MainPage::Player->parentWidget(), QPoint()), area->size());
    EXPECT_EQ(MainPage::Player->geometry(), over);
    EXPECT_TRUE(MainPage::Player->isVisible());

    frame->Navigate(ShellPages::Discover);
    const QRect content = MainPage::Player->parentWidget()->rect();
    const QRect mini = MainPage::Player->geometry();
    // The mini player is 320 by 180 with a margin of 12 to the left and below. In a content area
    // 760 high its top is at 760 - 180 - 12 = 568.
    EXPECT_EQ(mini, QRect(12, content.height() - 180 - 12, 320, 180)) << "in the bottom-left corner";

    page->resize(page->width(), page->height() + 200);
    // The window grows by 200 and a player held to the bottom edge should move down about as far.
    // Asking for more than 100 leaves room for the layout, and the wait allows for a delayed
    // resize.
    ASSERT_TRUE(WaitUntil([&] { return MainPage::Player->geometry().top() > mini.top() + 100; }, 2000))
        << "the mini player follows the window";
}

TEST_F(MainPageNavigationTest, TheaterAndPictureInPictureLeaveTheWindowToThePlayer)
{
    const auto* bar = page->findChild<QWidget*>(QStringLiteral("AppTitleBar"));
    // The signal is emitted directly, so the page's reaction is tested without a playing stream.
    emit PlayerView::Events().TheaterModeChanged(true);
    EXPECT_EQ(page->TheaterModeState(), Corvane::TheaterModeStates::TheaterMode);
    EXPECT_FALSE(bar->isVisibleTo(page.get()));
    emit PlayerView::Events().TheaterModeChanged(false);
    EXPECT_TRUE(bar->isVisibleTo(page.get()));

    // This mode is set through Global and not by a player signal, and unlike plain theater mode it
    // also forces the dark theme until it is switched off.
    Corvane::Global::UpdatePCTheaterMode(true);
    EXPECT_EQ(page->PCTheaterModeState(), Corvane::PCTheaterModeStates::PCTheaterMode);
    EXPECT_EQ(page->RequestedTheme(), Corvane::PageTheme::Dark);
    EXPECT_FALSE(bar->isVisibleTo(page.get()));
    Corvane::Global::UpdatePCTheaterMode(false);
    EXPECT_EQ(page->RequestedTheme(), Corvane::PageTheme::Default);

    // Each mode is left before the next is entered, so the hidden title bar can be traced to a
    // single cause.
    emit MainPage::Player->PiPModeChanged(true);
    EXPECT_EQ(page->PipState(), Corvane::PipStates::PipMode);
    EXPECT_FALSE(bar->isVisibleTo(page.get()));
    emit MainPage::Player->PiPModeChanged(false);
    EXPECT_TRUE(bar->isVisibleTo(page.get()));
}

TEST_F(MainPageNavigationTest, NarrowLayoutsHideTheSearchBoxBehindItsButton)
{
    auto* box = page->findChild<Corvane::SearchBox*>(QStringLiteral("SB"));
    const auto* button = page->findChild<QWidget*>(QStringLiteral("SearchBtn"));
    // The bench's default width of 1200 gives the wide layout.
    page->show();
    EXPECT_EQ(page->AdaptState(), Corvane::AdaptStates::Wide);
    EXPECT_TRUE(box->isVisibleTo(page.get()));
    EXPECT_FALSE(button->isVisibleTo(page.get()));
    // Losing focus closes the box in narrow layouts alone, so the same signal is sent in both.
    emit box->Unfocused();
    EXPECT_TRUE(box->isVisibleTo(page.get())) << "the wide layout keeps the box";

    // At 700 wide the layout changes within the resize call, as the checks follow without a wait.
    page->resize(700, 800);
    EXPECT_EQ(page->AdaptState(), Corvane::AdaptStates::AdaptState1);
    EXPECT_FALSE(box->isVisibleTo(page.get()));
    // Box and button take turns: the click swaps the button for the box, and losing focus swaps
    // them back.
    emit page->findChild<QToolButton*>(QStringLiteral("SearchBtn"))->clicked();
    EXPECT_TRUE(box->isVisibleTo(page.get()));
    EXPECT_FALSE(button->isVisibleTo(page.get()));
    emit box->Unfocused();
    EXPECT_FALSE(box->isVisibleTo(page.get()));
    EXPECT_TRUE(button->isVisibleTo(page.get()));
}

// ---- Launch argument and rating counter ----------------------------------------------------

TEST(MainPageLaunchTest, OnlyAChannelLoginOpensThePlayer)
{
    struct Case {
        QString argument;
        bool opens;
    };
    // The lengths test both sides of the limit, 25 letters being accepted and 26 refused. The
    // others cover an empty argument, a space, path characters and a line break.
    const QList<Case> cases = { { "some_channel", true }, { QString(25, 'a'), true }, { QString(), false },
        { QString(26, 'a'), false }, { "two words", false }, { "../x", false }, { "channel\nline", false } };
    for (const Case& c : cases) {
        // New for each case, and declared before the root frame so that the page inside the frame
        // is destroyed first.
        MainPageBench bench;
        // Starts at a known value, so reaching 2 marks the end of this arrival. Without that
        // signal, a launch that opens no player could be checked before it had finished.
        Corvane::Shared::Settings::SetValue(Corvane::Shared::Settings::RateKey, 1);
        Platform::Frame root;
        root.Navigate<MainPage>(c.argument);
        // The rating counter is the arrival's last step.
        ASSERT_TRUE(WaitUntil(
            [] { return Corvane::Shared::Settings::GetValueAs<qint32>(Corvane::Shared::Settings::RateKey) == 2; },
            5000))
            << c.argument.toStdString();
        EXPECT_EQ(MainPage::MFrame->SourcePageType().Is<PlayerView>(), c.opens) << c.argument.toStdString();
        if (c.opens)
            EXPECT_EQ(MainPage::MFrame->CurrentParameter().value<PlayerViewParameter>().Login, c.argument);
    }
}

// ---- Search box ----------------------------------------------------------------------------

std::vector<std::string> SubmissionCases()
{
    // Called when the tests are registered, before a bench exists, so it may use nothing but the
    // fixture directory. Each .json file there becomes one test, sorted by name; adding a file
    // adds a case.
    std::vector<std::string> names;
    for (const QString& name : QDir(CorvaneTest::FixturesDir(QStringLiteral("mainpage/submissions")))
                                   .entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

class MainPageSubmissionTest : public ::testing::TestWithParam<std::string> { };

TEST_P(MainPageSubmissionTest, RoutesTheQuery)
{
    const QDir cases(CorvaneTest::FixturesDir(QStringLiteral("mainpage/submissions")));
    QFile file(cases.filePath(QString::fromStdString(GetParam())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const json fixture = json::parse(file.readAll().toStdString());
    MainPageBench bench;
    auto page = bench.NewPage();
    Corvane::SearchBoxQuerySubmittedEventArgs e;
    e.QueryText = QString::fromStdString(fixture.at("query").get<std::string>());
    // A null entry stands for text submitted without picking a suggestion, and then
    // ChosenSuggestion keeps its default.
    if (!fixture.at("chosen").is_null()) {
        auto node = std::make_shared<CorvaneApi::GplData::SearchSuggestionNode>(
            CorvaneApi::Json::FromJson<CorvaneApi::GplData::SearchSuggestionNode>(fixture.at("chosen")));
        // The type is named because QVariant stores the exact type it is given. Left to deduction
        // it would hold a pointer to SearchSuggestionVM, which a reader asking for an ItemPtr
        // would not get.
        e.ChosenSuggestion = QVariant::fromValue<Corvane::ItemPtr>(std::make_shared<Corvane::SearchSuggestionVM>(node));
    }
    emit page->findChild<Corvane::SearchBox*>(QStringLiteral("SB"))->Submited(e);

    Platform::Frame* frame = MainPage::MFrame;
    // The page is new and its frame empty, so an invalid page type means that the query opened
    // nothing.
    if (fixture.at("page").is_null()) {
        EXPECT_FALSE(frame->SourcePageType().IsValid());
        return;
    }
    const std::string expected = fixture.at("page").get<std::string>();
    const QString parameter = QString::fromStdString(fixture.at("parameter").get<std::string>());
    // A name other than Search or Channel is taken to mean the game page.
    const PageType type = expected == "Search"    ? ShellPages::Search
                          : expected == "Channel" ? ShellPages::Channel
                                                  : ShellPages::Game;
    ASSERT_TRUE(frame->SourcePageType() == type) << frame->SourcePageType().Name().toStdString();
    // Channel pages receive a ChannelViewParameter, while the search and game pages receive a
    // plain string, so the two are read differently.
    if (expected == "Channel")
        EXPECT_EQ(frame->CurrentParameter().value<ChannelViewParameter>().Login, parameter);
    else
        EXPECT_EQ(frame->CurrentParameter().toString(), parameter);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MainPageSubmissionTest, ::testing::ValuesIn(SubmissionCases()), [](const auto& info) {
        // Drops the five characters of ".json" and turns hyphens into underscores, because
        // GoogleTest allows only letters, digits and underscores here: two-words.json becomes
        // two_words. The results must be unique, so two files may not differ only in hyphen and
        // underscore.
        const QString name = QString::fromStdString(info.param).chopped(5);
        return QString(name).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    });

} // namespace
