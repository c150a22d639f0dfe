/*
 * Shows five lists of followed things, one per tab, and fetches each only when its tab is current.
 * Arrivals, tab changes, Retry, refresh and sign-in changes all end in LoadData, which asks
 * FetchTab for a model and gives it to the grid from GridOf. The per-tab flags keep a tab from
 * being fetched twice, and ResetTabs clears them and advances _generation so that replies still on
 * their way are dropped. The tab number ties the parts together: the order of the addTab calls,
 * the cases in FetchTab and the array in GridOf must agree.
 */
#include "Views/FollowingView.h"

#include "ApiHelpers.h"
#include "Data/Global.h"
#include "Data/ItemList.h"
#include "Data/MyCollection.h"
#include "GqlFollows.h"
#include "Helpers/RefreshHelper.h"
#include "Helpers/RefreshRun.h"
#include "UserControls/ListControls/ItemsGV.h"
#include "ViewModels/GameVM.h"
#include "ViewModels/HostingVM.h"
#include "ViewModels/StreamVM.h"
#include "ViewModels/UserVM.h"
#include "ViewModels/VideoVM.h"
#include "Views/StatusLine.h"
#include "napis/Authentications.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Corvane {

namespace Follows = CorvaneApi::Gql::Follows;

namespace {

ItemsGV* Grid(QWidget* parent, const char* name, double width)
{
    auto* grid = new ItemsGV(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetDesiredWidth(width);
    return grid;
}

} // namespace

FollowingView::FollowingView()
{
    auto* layout = new QVBoxLayout(this);
    const StatusLine status = MakeStatusLine(this);
    StatusTB = status.Text;
    RetryBtn = status.Retry;
    layout->addLayout(status.Layout);

    NoAuthIcon = new QLabel(tr("Sign in to see what you follow."), this);
    NoAuthIcon->setObjectName(QStringLiteral("NoAuthIcon"));
    NoAuthIcon->setAlignment(Qt::AlignCenter);
    layout->addWidget(NoAuthIcon, 1);

    PV = new QTabWidget(this);
    PV->setObjectName(QStringLiteral("PV"));
    GV = Grid(PV, "GV", 280);
    HostsGV = Grid(PV, "HostsGV", 280);
    CateGV = Grid(PV, "CateGV", 180);
    VideosGV = Grid(PV, "VideosGV", 280);
    ChannelsGV = Grid(PV, "ChannelsGV", 180);
    PV->addTab(GV, tr("Live"));
    PV->addTab(HostsGV, tr("Hosts"));
    PV->addTab(CateGV, tr("Categories"));
    PV->addTab(VideosGV, tr("Videos"));
    PV->addTab(ChannelsGV, tr("Channels"));
    // Has the same stretch as NoAuthIcon; UpdateAuth shows one of the two at a time, so whichever
    // is visible fills the page.
    layout->addWidget(PV, 1);

    connect(&CorvaneApi::napis::Authentications::Events(), &CorvaneApi::napis::AuthenticationsEvents::AuthChanged,
            this, [this](bool signedIn) { Authentication_AuthChanged(signedIn); });
    SetNavigationCacheMode(Platform::NavigationCacheMode::Enabled);
    PV->setCurrentIndex(0);
    // Connected after the tabs are added, because adding the first one changes the current index
    // and would start a load during construction.
    connect(PV, &QTabWidget::currentChanged, this, [this] { LoadData(); });
    connect(RetryBtn, &QPushButton::clicked, this, [this] { LoadData(); });
    connect(&RefreshHelper::Events(), &RefreshHelper::RefreshRequested, this,
            [this](QObject* sender) { RefreshHelper_RefreshRequested(sender); });
    UpdateAuth();
}

FollowingView::~FollowingView() = default;

void FollowingView::UpdateAuth()
{
    const bool signedIn = Global::IsAuthed();
    NoAuthIcon->setVisible(!signedIn);
    PV->setVisible(signedIn);
}

void FollowingView::OnNavigatedTo(const Platform::NavigationEventArgs& e)
{
    Platform::Page::OnNavigatedTo(e);
    Visit();
}

QCoro::Task<> FollowingView::Visit()
{
    UpdateAuth();
    // The timer is invalid until a first visit has finished its load. A visit 10 minutes after
    // that (600,000 ms, below the limit of 900,000) stops here.
    if (_loaded && _lastLoadedTime.isValid() && _lastLoadedTime.elapsed() < ReloadAfterMs)
        co_return;
    QPointer<FollowingView> self(this);
    co_await LoadData();
    if (!self)
        co_return;
    _loaded = true;
    // Time is counted from the end of the load, not from the arrival.
    _lastLoadedTime.start();
}

QCoro::Task<> FollowingView::LoadData()
{
    if (!Global::IsAuthed())
        co_return;
    // Remembered before the await: the viewer may switch tabs meanwhile, and the list must still
    // go to the grid it was fetched for. The index is -1 when there is no current tab.
    const int tab = PV->currentIndex();
    if (tab < 0 || tab >= TabCount || _loadingFlags[tab] || _loadedFlags[tab])
        co_return;
    QPointer<FollowingView> self(this);
    // Read but not advanced, since loads of different tabs may run side by side and must not
    // cancel each other; only ResetTabs makes them stale.
    const quint64 generation = _generation;
    _loadingFlags[tab] = true;
    StatusTB->hide();
    RetryBtn->hide();

    // Stays null when the fetch throws, and null is what the failure branch below tests.
    std::unique_ptr<QAbstractItemModel> list;
    try {
        list = co_await FetchTab(tab);
    } catch (const std::exception&) {
    }
    // A stale reply leaves the flags alone: ResetTabs has already cleared them, and a newer load
    // of the same tab may have set them again.
    if (!self || generation != _generation)
        co_return;
    _loadingFlags[tab] = false;
    if (!list) {
        StatusTB->setText(tr("This list could not be loaded."));
        StatusTB->show();
        RetryBtn->show();
        co_return;
    }
    _loadedFlags[tab] = true;
    // The unique_ptr gives the model up here, and the grid receives the raw pointer.
    GridOf(tab)->SetItemsSource(list.release());
}

// Counts of 5, none, 9 and 5 come out as 9, 5, 5, none, with the two fives in their first order. A
// null entry is treated like a category without a count, while a count of 0 still ranks ahead of
// both.
QList<std::shared_ptr<CorvaneApi::Data::Game>> FollowingView::ByViewers(
    QList<std::shared_ptr<CorvaneApi::Data::Game>> games)
{
    std::stable_sort(games.begin(), games.end(), [](const auto& a, const auto& b) {
        const auto countA = a ? a->ViewersCount : std::nullopt;
        const auto countB = b ? b->ViewersCount : std::nullopt;
        // Two entries without a count compare as equal, which keeps the ordering consistent, as
        // the sort requires.
        if (!countB)
            return countA.has_value();
        return countA && *countA > *countB;
    });
    return games;
}

// Builds the model for one tab and throws when the request fails. The first three tabs get their
// whole list at once; videos and channels get a MyCollection that also carries the cursor of the
// first page. No member is used after an await, so the check that the page still exists is left to
// LoadData.
QCoro::Task<std::unique_ptr<QAbstractItemModel>> FollowingView::FetchTab(int tab)
{
    const QString clientId = Shared::ApiHelpers::ClientID().value_or(QString());
    switch (tab) {
    case 0: {
        const auto streams = co_await Follows::GetLiveChannels(clientId);
        co_return std::make_unique<ItemList>(WrapItems<StreamVM>(streams));
    }
    case 1: {
        const auto hosts = co_await Follows::GetHosts(clientId);
        co_return std::make_unique<ItemList>(WrapItems<HostingVM>(hosts));
    }
    case 2: {
        const auto games = co_await Follows::GetCategories(clientId);
        co_return std::make_unique<ItemList>(WrapItems<GameVM>(ByViewers(games)));
    }
    case 3: {
        const auto page = co_await Follows::GetVideos(clientId, std::nullopt);
        co_return std::make_unique<MyCollection>(WrapItems<VideoVM>(page.Data), FollowedVideosParams{ page.Cursor },
                                                 MyCollectionType::FollowedVideos);
    }
    case 4: {
        const auto page = co_await Follows::GetChannels(clientId, std::nullopt);
        co_return std::make_unique<MyCollection>(WrapItems<UserVM>(page.Data), FollowedChannelsParams{ page.Cursor },
                                                 MyCollectionType::FollowedChannels);
    }
    default:
        co_return std::unique_ptr<QAbstractItemModel>();
    }
}

// An index outside the five tabs, -1 included, makes at() throw.
ItemsGV* FollowingView::GridOf(int tab) const
{
    const std::array<ItemsGV*, TabCount> grids{ GV, HostsGV, CateGV, VideosGV, ChannelsGV };
    return grids.at(static_cast<size_t>(tab));
}

// Leaves the lists in the grids, so a refresh shows the old rows until new ones arrive; a sign-in
// change has to empty the grids itself.
void FollowingView::ResetTabs()
{
    ++_generation;
    _loadingFlags.fill(false);
    _loadedFlags.fill(false);
    StatusTB->hide();
    RetryBtn->hide();
}

QCoro::Task<> FollowingView::Authentication_AuthChanged(bool)
{
    // The lists were the previous viewer's.
    ResetTabs();
    for (int tab = 0; tab < TabCount; ++tab)
        GridOf(tab)->SetItemsSource(nullptr);
    UpdateAuth();
    // Returns at once after a sign-out; otherwise it fetches only the current tab, and the others
    // follow when they are selected.
    co_await LoadData();
}

QCoro::Task<> FollowingView::RefreshHelper_RefreshRequested(QObject* sender)
{
    if (!RefreshRun::IsShown(this))
        co_return;
    RefreshRun run(sender);
    // Without the reset LoadData would skip a tab that has already loaded.
    ResetTabs();
    co_await LoadData();
}

} // namespace Corvane
