/*
 * Shows either categories or live channels in one grid and reloads it when the type, sort or tag
 * choice changes. Each route ends in ShowFirstPage, which waits for a fetch coroutine and puts its
 * first page into the grid. Several fetches can be under way at once, so a counter raised per load
 * decides which reply may touch the page. A change of type goes through LoadData and drops the
 * tags, while a change of sort keeps them.
 */
#include "Views/BrowserView.h"

#include "ApiHelpers.h"
#include "Data/MyCollection.h"
#include "Frame.h"
#include "GqlBroswer.h"
#include "Helpers/ListChoices.h"
#include "Helpers/RefreshRun.h"
#include "Helpers/RefreshHelper.h"
#include "UserControls/BrowserFilterUC.h"
#include "UserControls/ListControls/ItemsGV.h"
#include "ViewModels/GameVM.h"
#include "ViewModels/StreamVM.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace Corvane {

namespace {

namespace Broswer = CorvaneApi::Gql::Broswer;

QString ClientId()
{
    return Shared::ApiHelpers::ClientID().value_or(QString());
}

// Asks without a cursor, which gives the first page. The tags come by value because the coroutine
// goes on after its caller's argument is gone; they are stored beside the reply's cursor, so the
// list carries the filter it was loaded with.
QCoro::Task<std::unique_ptr<MyCollection>> FetchCategories(std::optional<QStringList> tags)
{
    const auto page = co_await Broswer::GetCategories(ClientId(), std::nullopt, tags);
    co_return std::make_unique<MyCollection>(WrapItems<GameVM>(page.Data), CategoriesParams{ page.Cursor, tags },
                                             MyCollectionType::Categories);
}

QCoro::Task<std::unique_ptr<MyCollection>> FetchLiveChannels(Broswer::Sort sort, std::optional<QStringList> tags)
{
    const auto page = co_await Broswer::GetLiveChannel(ClientId(), sort, std::nullopt, tags);
    co_return std::make_unique<MyCollection>(WrapItems<StreamVM>(page.Data),
                                             BrowserLiveChannelsParams{ page.Cursor, sort, tags },
                                             MyCollectionType::BrowserLiveChannels);
}

} // namespace

BrowserView::BrowserView()
{
    SetNavigationCacheMode(Platform::NavigationCacheMode::Enabled);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    _typeHeader = new QWidget(this);
    _typeHeader->setObjectName(QStringLiteral("TypeHeader"));
    auto* header = new QHBoxLayout(_typeHeader);
    _typeCBB = new QComboBox(_typeHeader);
    _typeCBB->setObjectName(QStringLiteral("TypeCBB"));
    _typeCBB->addItems({ tr("Categories"), tr("Live channels") });
    header->addWidget(_typeCBB);
    _sortCBB = new QComboBox(_typeHeader);
    _sortCBB->setObjectName(QStringLiteral("SortCBB"));
    _sortCBB->addItems({ tr("Most viewers"), tr("Fewest viewers"), tr("Recently started") });
    // Hidden because the type box starts on its first entry, categories; LoadData shows it for
    // live channels.
    _sortCBB->hide();
    header->addWidget(_sortCBB);
    _filterUC = new BrowserFilterUC(_typeHeader);
    _filterUC->setObjectName(QStringLiteral("FilterUC"));
    header->addWidget(_filterUC, 1);
    layout->addWidget(_typeHeader);
    _status = MakeStatusLine(this);
    _status.Layout->setContentsMargins(8, 4, 8, 4);
    layout->addLayout(_status.Layout);
    connect(_status.Retry, &QPushButton::clicked, this, [this] { LoadData(); });

    _gv = new ItemsGV(this);
    _gv->setObjectName(QStringLiteral("GV"));
    layout->addWidget(_gv, 1);

    // Connected after the boxes are filled, so filling them loads nothing.
    connect(_typeCBB, &QComboBox::currentIndexChanged, this, [this] { LoadData(); });
    connect(_sortCBB, &QComboBox::currentIndexChanged, this, [this] { LoadLives(); });
    connect(_filterUC, &BrowserFilterUC::TagsChanged, this,
            [this](const QStringList& tags) { FilterUC_TagsChanged(tags); });
    // The event is shared, so the handler itself has to check that this page is the one on show.
    connect(&RefreshHelper::Events(), &RefreshHelper::RefreshRequested, this,
            [this](QObject* sender) { RefreshHelper_RefreshRequested(sender); });
}

BrowserView::~BrowserView()
{
    // Children going away may still signal (a box losing its current entry); nothing of this
    // page may answer once its members are gone.
    for (QObject* child : std::initializer_list<QObject*>{ _typeCBB, _sortCBB, _filterUC })
        child->disconnect(this);
}

void BrowserView::OnNavigatedTo(const Platform::NavigationEventArgs& e)
{
    Platform::Page::OnNavigatedTo(e);
    // An arrival during the first load starts a second one, which overtakes it.
    if (!_loaded)
        LoadData();
}

QCoro::Task<> BrowserView::RefreshHelper_RefreshRequested(QObject* sender)
{
    if (!Frame() || Frame()->Content() != this)
        co_return;
    // Lives in the coroutine until the load has ended, whether it worked or not.
    RefreshRun animation(sender);
    co_await LoadData();
}

// True with a list in the grid or one on its way. After a failed first load neither holds, so sort
// and tag changes do nothing until LoadData runs again.
bool BrowserView::HasStarted() const
{
    return _gv->ItemsSource() || _loading;
}

QCoro::Task<> BrowserView::LoadData()
{
    const int type = _typeCBB->currentIndex();
    // The box reports -1 while no entry is current.
    if (type != 0 && type != 1)
        co_return;
    _sortCBB->setVisible(type == 1);
    // A new list type starts unfiltered: the filter is emptied before the list is asked for,
    // so the chips never show tags the list was not loaded with.
    _filterUC->LoadData(type == 0);
    if (type == 0)
        co_await LoadCategories(std::nullopt);
    else
        co_await LoadLiveChannels(std::nullopt);
}

QCoro::Task<> BrowserView::LoadLives()
{
    // The sort box is only shown, and only means something, for live channels.
    if (!HasStarted() || _typeCBB->currentIndex() != 1)
        co_return;
    // The tags are read from the filter here, so the sort box and FilterUC_TagsChanged share one
    // route.
    co_await LoadLiveChannels(_filterUC->CurrentTags());
}

QCoro::Task<> BrowserView::FilterUC_TagsChanged(QStringList tags)
{
    if (!HasStarted())
        co_return;
    const int type = _typeCBB->currentIndex();
    if (type == 0)
        co_await LoadCategories(tags);
    else if (type == 1)
        co_await LoadLives();
}

QCoro::Task<> BrowserView::LoadCategories(std::optional<QStringList> tags)
{
    // Not a coroutine itself: it passes on the task of ShowFirstPage. The fetch starts as soon as
    // it is called, before ShowFirstPage takes its number.
    return ShowFirstPage(FetchCategories(std::move(tags)), CategoryWidth);
}

QCoro::Task<> BrowserView::LoadLiveChannels(std::optional<QStringList> tags)
{
    return ShowFirstPage(FetchLiveChannels(ListChoices::LiveSort(_sortCBB->currentIndex()), std::move(tags)),
                         LiveWidth);
}

QCoro::Task<> BrowserView::ShowFirstPage(QCoro::Task<std::unique_ptr<MyCollection>> fetch, double width)
{
    QPointer<BrowserView> self(this);
    // Taking a number makes earlier loads stale. If load 4 is waiting when load 5 starts, reply 4
    // finds the counter at 5 and leaves the grid, _loading and the status line alone.
    const quint64 generation = ++_generation;
    _loading = true;
    _status.ShowLoading();
    try {
        std::unique_ptr<MyCollection> list = co_await std::move(fetch);
        // The guard is tested first, because a page deleted during the wait has no counter to
        // read.
        if (!self || self->_generation != generation)
            co_return;
        // Changed together with the list, so the old cards keep their width while the new list
        // loads or if it fails.
        _gv->SetDesiredWidth(width);
        _gv->SetItemsSource(list.release());
        _loading = false;
        _loaded = true;
        _status.Hide();
        co_return;
    } catch (...) {
        // The grid keeps what it showed.
    }
    // A failure can also arrive late or after the page is gone, so it passes the same test.
    if (self && self->_generation == generation) {
        self->_loading = false;
        self->_status.ShowFailure(tr("This list could not be loaded."));
    }
}

} // namespace Corvane
