/*
 * Fills a category page from one navigation parameter and keeps three lists in step with the
 * choices made above them. Arrival runs Open, which settles the category, fills the header, reads
 * the follow state and the tag filter, and then has LoadData fetch the tab in front. Tab switches
 * and refreshes go through LoadData, changed choices through ReloadTab, and both end in LoadTab.
 * The steps are coroutines that share the page's flags and counters, so after a wait they check
 * that the page still exists, and where replies can cross, that a counter has not moved on.
 */
#include "Views/GameView.h"

#include "Helpers/Converters/NumberConverter.h"
#include "ApiHelpers.h"
#include "Data/Global.h"
#include "Data/MyCollection.h"
#include "Frame.h"
#include "GqlGames.h"
#include "Helpers/ItemNavigation.h"
#include "Helpers/ListChoices.h"
#include "Helpers/RefreshRun.h"
#include "Helpers/RefreshHelper.h"
#include "ImageEx.h"
#include "UserControls/BrowserFilterUC.h"
#include "UserControls/LanguangeSelectionBtn.h"
#include "UserControls/ListControls/ItemsGV.h"
#include "ViewModels/ClipVM.h"
#include "ViewModels/GameVM.h"
#include "ViewModels/StreamVM.h"
#include "ViewModels/VideoVM.h"
#include "napis/Authentications.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Corvane {

namespace {

namespace Games = CorvaneApi::Gql::Games;
using CorvaneApi::napis::Authentications;
using CorvaneApi::napis::AuthenticationsEvents;

// Length of the per-tab flag and counter lists. It has to match the tabs added in the constructor,
// because those lists are indexed with the tab's number.
constexpr int TabCount = 3;
constexpr double CardWidth = 280;

QString ClientId()
{
    return Shared::ApiHelpers::ClientID().value_or(QString());
}

// The arguments are taken by value on purpose: the coroutine frame then owns them across the wait,
// whatever the caller does meanwhile. The cursor of this first page goes into the collection
// together with the sort, tags and name it was fetched with, so a continuation can ask for the
// same selection.
QCoro::Task<std::unique_ptr<MyCollection>> FetchLives(QString name, CorvaneApi::Gql::Broswer::Sort sort,
                                                      QStringList tags)
{
    const auto page = co_await Games::GetLiveChannel(ClientId(), name, sort, std::nullopt, tags);
    co_return std::make_unique<MyCollection>(WrapItems<StreamVM>(page.Data),
                                             GameLiveChannelsParams{ page.Cursor, sort, tags, name },
                                             MyCollectionType::GameLiveChannels);
}

QCoro::Task<std::unique_ptr<MyCollection>> FetchVideos(QString name, CorvaneApi::VideoSort sort,
                                                       CorvaneApi::VideoTypes type, QStringList langs)
{
    const auto page = co_await Games::GetVideos(ClientId(), name, sort, type, std::nullopt, langs);
    co_return std::make_unique<MyCollection>(WrapItems<VideoVM>(page.Data),
                                             GameVideosParams{ page.Cursor, sort, type, langs, name },
                                             MyCollectionType::GameVideos);
}

QCoro::Task<std::unique_ptr<MyCollection>> FetchClips(QString name, CorvaneApi::TimeRanges filter, QStringList langs)
{
    const auto page = co_await Games::GetClips(ClientId(), name, filter, std::nullopt, langs);
    co_return std::make_unique<MyCollection>(WrapItems<ClipVM>(page.Data),
                                             GameClipsParams{ page.Cursor, filter, langs, name },
                                             MyCollectionType::GameClips);
}

// The category's box art, fetched when it is first painted.
class BoxArtImage : public QWidget {
public:
    explicit BoxArtImage(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("BoxArt"));
        setFixedSize(90, 120);
        // The signal comes from the shared image loader and reports other widgets' pictures too,
        // so the address is compared before a repaint is asked for.
        connect(&Platform::ImageEx::Shared(), &Platform::ImageEx::Loaded, this, [this](const QUrl& url) {
            if (url == _url)
                update();
        });
    }

    void SetUrl(const QString& url)
    {
        _url = QUrl(url);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A picture that is not there yet gives a null pixmap and the area stays blank. The Loaded
        // handler's update() then leads back here for a second try.
        const QPixmap image = Platform::ImageEx::Shared().Load(_url, size());
        if (!image.isNull())
            QPainter(this).drawPixmap(rect(), image);
    }

private:
    QUrl _url;
};

// The chosen index is set here, before the constructor connects currentIndexChanged, so the
// starting choice causes no load.
QComboBox* ChoiceBox(const QString& name, const QStringList& choices, int chosen, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(choices);
    box->setCurrentIndex(chosen);
    return box;
}

ItemsGV* Grid(const QString& name, QWidget* parent)
{
    auto* grid = new ItemsGV(parent);
    grid->setObjectName(name);
    grid->SetDesiredWidth(CardWidth);
    return grid;
}

} // namespace

// Builds the widgets first and connects their signals last. No request is made here, since the
// category is not known until Open has run.
GameView::GameView()
{
    // These lists need their full length before a signal can reach LoadData, which reads them by
    // tab index without checking their size.
    _loadingFlags = QList<bool>(TabCount, false);
    _loadedFlags = QList<bool>(TabCount, false);
    _generations = QList<quint64>(TabCount, 0);

    auto* layout = new QVBoxLayout(this);

    // Shown once the category is known.
    _header = new QWidget(this);
    _header->setObjectName(QStringLiteral("Header"));
    _header->hide();
    auto* header = new QHBoxLayout(_header);
    _boxArt = new BoxArtImage(_header);
    header->addWidget(_boxArt);
    auto* texts = new QVBoxLayout;
    // The loop fills the three label members through their addresses, so they are valid from here
    // on. Plain text keeps a category name that contains markup from being rendered as such.
    for (QLabel** label : { &_nameTB, &_viewersTB, &_tagsTB }) {
        *label = new QLabel(_header);
        (*label)->setTextFormat(Qt::PlainText);
        texts->addWidget(*label);
    }
    _nameTB->setObjectName(QStringLiteral("NameTB"));
    _viewersTB->setObjectName(QStringLiteral("ViewersTB"));
    _tagsTB->setObjectName(QStringLiteral("TagsTB"));
    QFont nameFont = _nameTB->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.5);
    _nameTB->setFont(nameFont);
    texts->addStretch(1);
    header->addLayout(texts, 1);
    _followBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("emblem-favorite")), tr("Follow"), _header);
    _followBtn->setObjectName(QStringLiteral("FollowBtn"));
    _followBtn->setCheckable(true);
    _followBtn->setVisible(Global::IsAuthed());
    header->addWidget(_followBtn, 0, Qt::AlignTop);
    layout->addWidget(_header);

    _pv = new QTabWidget(this);
    _pv->setObjectName(QStringLiteral("PV"));
    layout->addWidget(_pv, 1);

    auto* live = new QWidget(_pv);
    auto* liveLayout = new QVBoxLayout(live);
    _typeHeader = new QWidget(live);
    _typeHeader->setObjectName(QStringLiteral("TypeHeader"));
    auto* liveChoices = new QHBoxLayout(_typeHeader);
    // The order of the entries is a contract: LoadTab hands the current index, not the text, to
    // ListChoices. Picking "Recently started" passes 2. Moving an entry changes what is fetched
    // unless the mapping moves with it. The same holds for the video and clip boxes below.
    _sortCBB = ChoiceBox(QStringLiteral("SortCBB"),
                         { tr("Most viewers"), tr("Fewest viewers"), tr("Recently started") }, 0, _typeHeader);
    liveChoices->addWidget(_sortCBB);
    _filterUC = new BrowserFilterUC(_typeHeader);
    _filterUC->setObjectName(QStringLiteral("FilterUC"));
    liveChoices->addWidget(_filterUC, 1);
    liveLayout->addWidget(_typeHeader);
    _liveGV = Grid(QStringLiteral("LiveGV"), live);
    liveLayout->addWidget(_liveGV, 1);
    _pv->addTab(live, tr("Live channels"));

    // The boxes start at what a first load without any choice shows: most viewed videos of
    // every type, and the clips of the last week.
    auto* videos = new QWidget(_pv);
    auto* videosLayout = new QVBoxLayout(videos);
    auto* videoChoices = new QHBoxLayout;
    _videoSortCBB = ChoiceBox(QStringLiteral("VideoSortCBB"), { tr("Most recent"), tr("Most viewed") }, 1, videos);
    videoChoices->addWidget(_videoSortCBB);
    _videoTypeCBB = ChoiceBox(QStringLiteral("VideoTypeCBB"),
                              { tr("All videos"), tr("Past premieres"), tr("Past broadcasts"), tr("Highlights"),
                                tr("Uploads") },
                              0, videos);
    videoChoices->addWidget(_videoTypeCBB);
    _langBtn = new LanguangeSelectionBtn(videos);
    _langBtn->setObjectName(QStringLiteral("LangBtn"));
    videoChoices->addWidget(_langBtn);
    videoChoices->addStretch(1);
    videosLayout->addLayout(videoChoices);
    _videosGV = Grid(QStringLiteral("VideosGV"), videos);
    videosLayout->addWidget(_videosGV, 1);
    _pv->addTab(videos, tr("Videos"));

    auto* clips = new QWidget(_pv);
    auto* clipsLayout = new QVBoxLayout(clips);
    auto* clipChoices = new QHBoxLayout;
    _clipTypeCBB = ChoiceBox(QStringLiteral("ClipTypeCBB"),
                             { tr("Trending"), tr("Last day"), tr("Last week"), tr("Last month"), tr("All time") }, 2,
                             clips);
    clipChoices->addWidget(_clipTypeCBB);
    _clipLangBtn = new LanguangeSelectionBtn(clips);
    _clipLangBtn->setObjectName(QStringLiteral("ClipLangBtn"));
    clipChoices->addWidget(_clipLangBtn);
    clipChoices->addStretch(1);
    clipsLayout->addLayout(clipChoices);
    _clipGV = Grid(QStringLiteral("ClipGV"), clips);
    clipsLayout->addWidget(_clipGV, 1);
    _pv->addTab(clips, tr("Clips"));
    _pv->setCurrentIndex(LiveTab);

    // Connected after the tabs were added and the first one selected, because adding the first tab
    // to an empty tab widget already emits currentChanged.
    connect(_pv, &QTabWidget::currentChanged, this, [this] { LoadData(); });
    connect(_sortCBB, &QComboBox::currentIndexChanged, this, [this] { LoadLives(); });
    connect(_filterUC, &BrowserFilterUC::TagsChanged, this, [this] { LoadLives(); });
    connect(_videoSortCBB, &QComboBox::currentIndexChanged, this, [this] { LoadVideos(); });
    connect(_videoTypeCBB, &QComboBox::currentIndexChanged, this, [this] { LoadVideos(); });
    connect(_langBtn, &LanguangeSelectionBtn::LangsUpdated, this, [this] { LoadVideos(); });
    connect(_clipTypeCBB, &QComboBox::currentIndexChanged, this, [this] { LoadClips(); });
    connect(_clipLangBtn, &LanguangeSelectionBtn::LangsUpdated, this, [this] { LoadClips(); });
    connect(_followBtn, &QPushButton::clicked, this, [this](bool checked) { FollowBtn_Click(checked); });
    connect(&Authentications::Events(), &AuthenticationsEvents::AuthChanged, this,
            &GameView::Authentication_AuthChanged);
    connect(&RefreshHelper::Events(), &RefreshHelper::RefreshRequested, this,
            [this](QObject* sender) { RefreshHelper_RefreshRequested(sender); });
}

// The body runs while the members still exist, but the child widgets are deleted later, by the
// base class destructor. Cutting the connections here covers the time in between.
GameView::~GameView()
{
    // Children going away may still signal (a tab or a box losing its current entry); nothing
    // of this page may answer once its members are gone.
    for (QObject* child : std::initializer_list<QObject*>{ _pv, _sortCBB, _filterUC, _videoSortCBB, _videoTypeCBB,
                                                           _langBtn, _clipTypeCBB, _clipLangBtn, _followBtn })
        child->disconnect(this);
}

void GameView::OnNavigatedTo(const Platform::NavigationEventArgs& e)
{
    Platform::Page::OnNavigatedTo(e);
    Open(e.Parameter);
}

// Turns the parameter into a category and then loads what depends on it, in order. A text is
// looked up by name, while a ready category is used as it is. When neither gives a category, the
// function returns with the header and _data unchanged.
QCoro::Task<> GameView::Open(QVariant parameter)
{
    QPointer<GameView> self(this);
    // Kept so that a refresh can repeat the lookup when it failed the first time.
    _parameter = parameter;
    // Numbers this arrival. If Open runs again during the lookup, the counter moves on and the
    // older reply is dropped instead of replacing the newer category.
    const quint64 generation = ++_openGeneration;
    std::shared_ptr<GameVM> data;
    if (parameter.typeId() == QMetaType::QString) {
        try {
            auto game = co_await Games::GetGame(parameter.toString(), ClientId());
            data = std::make_shared<GameVM>(std::move(game));
        } catch (...) {
            // Without its category the page shows nothing; the shell's refresh asks again.
        }
        if (!self || self->_openGeneration != generation)
            co_return;
    } else {
        // A variant holding some other type yields a null pointer here, which the next check turns
        // into a quiet return.
        data = parameter.value<std::shared_ptr<GameVM>>();
    }
    if (!data || !data->Data)
        co_return;
    // Set before the header is filled and the lists load, because UpdateBindings, CheckFollowState
    // and LoadTab all read the category from here.
    _data = data;
    UpdateBindings();
    _followBtn->setVisible(Global::IsAuthed());
    // Each step stands on its own: a follow state or tag list that cannot be had does not keep
    // the lists from loading.
    if (Global::IsAuthed())
        co_await CheckFollowState();
    if (!self)
        co_return;
    // Awaited before the first list is fetched, because LoadTab reads the current tags from this
    // control.
    co_await _filterUC->LoadData(false);
    if (!self)
        co_return;
    // If another tab was in front, this emits currentChanged and the handler starts the load. That
    // load raises its loading flag before it first waits, so the LoadData call below returns at
    // once and the list is not fetched twice.
    _pv->setCurrentIndex(LiveTab);
    co_await LoadData();
}

// Needs _data to be set. Open calls it right after storing the category.
void GameView::UpdateBindings()
{
    const auto& game = *_data->Data;
    // The cast holds because the constructor creates _boxArt as a BoxArtImage, a type that is
    // local to this source and unknown to the header.
    static_cast<BoxArtImage*>(_boxArt)->SetUrl(game.BoxArtUrl);
    _nameTB->setText(game.DisplayName);
    // An absent viewer count leaves the label empty, so it cannot be mistaken for a real count of
    // 0.
    _viewersTB->setText(game.ViewersCount ? NumberConverter().Convert(QVariant::fromValue(*game.ViewersCount)) : QString());
    _tagsTB->setText(_data->Tags());
    _header->show();
}

// Reads the follow state and sets the toggle. setChecked does not emit clicked, so showing the
// state sends no follow request.
QCoro::Task<> GameView::CheckFollowState()
{
    QPointer<GameView> self(this);
    if (!_data)
        co_return;
    // A click made while the state is being read wins over the state read.
    const quint64 generation = _followGeneration;
    try {
        const bool followed = co_await Games::CheckFollowed(_data->Data->Name, ClientId());
        if (self && self->_followGeneration == generation)
            self->_followBtn->setChecked(followed);
    } catch (...) {
        // The toggle stays as it was.
    }
}

// The argument is the state after the click, so true asks to follow. A refusal sets the button
// back to the opposite value, again without emitting clicked.
QCoro::Task<> GameView::FollowBtn_Click(bool checked)
{
    QPointer<GameView> self(this);
    // Makes a state check that is still on its way stale, so its older answer cannot undo this
    // click.
    ++_followGeneration;
    if (!_data) {
        _followBtn->setChecked(!checked);
        co_return;
    }
    // One change at a time, so a refusal can put back the state that was before it.
    _followBtn->setEnabled(false);
    // Copied before the wait, so the request keeps its own id even if _data changes meanwhile.
    const QString id = _data->Data->Id;
    bool done = true;
    try {
        if (checked)
            co_await Games::Follow(id, ClientId());
        else
            co_await Games::Unfollow(id, ClientId());
    } catch (...) {
        done = false;
    }
    if (!self)
        co_return;
    if (!done)
        _followBtn->setChecked(!checked);
    _followBtn->setEnabled(true);
}

// Runs on sign-in and sign-out. A sign-out hides and clears the toggle, while a sign-in reads the
// new account's state, provided a category is already known. That read is started without waiting
// for it.
void GameView::Authentication_AuthChanged(bool authed)
{
    _followBtn->setVisible(Global::IsAuthed());
    if (!authed)
        _followBtn->setChecked(false);
    else if (_data)
        CheckFollowState();
}

QCoro::Task<> GameView::RefreshHelper_RefreshRequested(QObject* sender)
{
    // The refresh signal is shared, so a page that is not the frame's current content must ignore
    // it.
    if (!Frame() || Frame()->Content() != this)
        co_return;
    // Lives in the coroutine frame and thus lasts until the refresh ends, whichever way it leaves.
    RefreshRun animation(sender);
    if (!_data) {
        // The category could not be had: ask for it again.
        co_await Open(_parameter);
        co_return;
    }
    // With the flags cleared, LoadData no longer sees the current tab as loaded and fetches it
    // again. The other tabs are fetched when they are next shown.
    ResetFlags();
    co_await LoadData();
}

// Leaves _generations alone on purpose. If load 1 were still pending and the counter went back to
// 0, the next load would be number 1 as well and the old reply would pass as the new one.
void GameView::ResetFlags()
{
    _loadingFlags = QList<bool>(_pv->count(), false);
    _loadedFlags = QList<bool>(_pv->count(), false);
}

// Loads lazily: a tab that is loading or loaded is left alone. The range check covers the -1 a tab
// widget reports when it has no current tab.
QCoro::Task<> GameView::LoadData()
{
    const int tab = _pv->currentIndex();
    if (tab < 0 || tab >= TabCount || _loadingFlags[tab] || _loadedFlags[tab])
        co_return;
    co_await LoadTab(tab);
}

QCoro::Task<> GameView::ReloadTab(int tab)
{
    // A tab without a list and without a load under way needs nothing now, because its first load
    // will read the changed choice. While a load is running, a second one has to start, since the
    // first was asked for with the old choice.
    if (!GridOf(tab)->ItemsSource() && !_loadingFlags[tab])
        co_return;
    co_await LoadTab(tab);
}

QCoro::Task<> GameView::LoadLives()
{
    co_await ReloadTab(LiveTab);
}

QCoro::Task<> GameView::LoadVideos()
{
    co_await ReloadTab(VideosTab);
}

QCoro::Task<> GameView::LoadClips()
{
    co_await ReloadTab(ClipsTab);
}

ItemsGV* GameView::GridOf(int tab) const
{
    return tab == LiveTab ? _liveGV : tab == VideosTab ? _videosGV : _clipGV;
}

// Fetches one tab's first page with its current choices. Failures end here and leave the grid's
// list untouched. Needs a tab from 0 to 2, as the flags are indexed with it.
QCoro::Task<> GameView::LoadTab(int tab)
{
    if (!_data)
        co_return;
    QPointer<GameView> self(this);
    // For example, load 1 is waiting when the sort changes and load 2 starts. Reply 1 then finds 2
    // in the counter and returns without showing its list or clearing the loading flag, which now
    // belongs to load 2.
    const quint64 generation = ++_generations[tab];
    _loadingFlags[tab] = true;
    const QString name = _data->Data->Name;
    try {
        std::unique_ptr<MyCollection> list;
        if (tab == LiveTab) {
            // The choices are read before the wait, so the request and the parameters stored in
            // the collection agree even if the boxes change meanwhile.
            const auto sort = ListChoices::LiveSort(_sortCBB->currentIndex());
            const QStringList tags = _filterUC->CurrentTags();
            list = co_await FetchLives(name, sort, tags);
        } else if (tab == VideosTab) {
            const auto sort = ListChoices::VideoSort(_videoSortCBB->currentIndex());
            const auto type = ListChoices::VideoType(_videoTypeCBB->currentIndex());
            const QStringList langs = _langBtn->Langs();
            list = co_await FetchVideos(name, sort, type, langs);
        } else {
            const auto period = ListChoices::ClipPeriod(_clipTypeCBB->currentIndex());
            const QStringList langs = _clipLangBtn->Langs();
            list = co_await FetchClips(name, period, langs);
        }
        if (!self || self->_generations[tab] != generation)
            co_return;
        // release() gives up this function's ownership, so the list survives the end of the scope
        // and stays usable for the grid.
        GridOf(tab)->SetItemsSource(list.release());
        _loadingFlags[tab] = false;
        _loadedFlags[tab] = true;
        co_return;
    } catch (...) {
        // The tab keeps what it showed and can load again.
    }
    // Reached after a failure. The loaded flag is not touched: a tab that never loaded can be
    // tried again by showing it, and one that did load keeps its list.
    if (self && self->_generations[tab] == generation)
        self->_loadingFlags[tab] = false;
}

} // namespace Corvane
