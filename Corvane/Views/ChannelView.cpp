/*
 * Shows one channel: a header with a follow toggle above five tabs, whose lists are fetched when
 * first opened. LoadChannel starts each channel load; it raises _generation, resets the tab flags,
 * then reads the channel, follow state, panels and open tab one after the other. The loading steps
 * copy the counters they depend on before waiting and drop their result if these moved or the page
 * is gone; _tabRequests and _followGeneration order repeated requests within one channel.
 * _channelName is the login the tabs load for, while _lastLogin outlives a failure so that Reload
 * can try again.
 */
#include "Views/ChannelView.h"

#include "ApiHelpers.h"
#include "Config/AppConfig.h"
#include "Data/Global.h"
#include "Data/MyCollection.h"
#include "Frame.h"
#include "GqlChannels.h"
#include "Helpers/WebLinks.h"
#include "Helpers/RefreshHelper.h"
#include "Helpers/RefreshRun.h"
#include "Helpers/RemoteImages.h"
#include "MainPage.h"
#include "Share.h"
#include "UserControls/ChannelPanelsUC.h"
#include "UserControls/ListControls/ItemsGV.h"
#include "UserControls/TabMenu.h"
#include "ViewModels/ClipVM.h"
#include "ViewModels/UserVM.h"
#include "ViewModels/VideoVM.h"
#include "Views/PlayerView.h"
#include "Views/StatusLine.h"
#include "napis/Authentications.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Corvane {

using CorvaneApi::TimeRanges;
using CorvaneApi::VideoSort;
using CorvaneApi::VideoTypes;
namespace Channels = CorvaneApi::Gql::Channels;

namespace {

QString ClientId()
{
    return Shared::ApiHelpers::ClientID().value_or(QString());
}

QComboBox* Choices(QWidget* parent, const char* name, const QString& placeholder, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Filling an empty box makes its first entry current, which is why the index is reset
    // afterwards.
    box->addItems(items);
    box->setPlaceholderText(placeholder);
    // Nothing chosen until the viewer chooses: the lists start with their defaults.
    box->setCurrentIndex(-1);
    return box;
}

} // namespace

// Follows the order of the entries in VideoTypeCBB. Entries 0 and 3 both give PastBroadcasts;
// entry 4 and the unchosen -1 both give All.
VideoTypes ChannelView::VideoTypeAt(int index)
{
    switch (index) {
    case 0: return VideoTypes::PastBroadcasts;
    case 1: return VideoTypes::Highlights;
    case 2: return VideoTypes::Uploads;
    case 3: return VideoTypes::PastBroadcasts;
    default: return VideoTypes::All;
    }
}

// The unchosen -1 gives Views just as entry 1 does, so a fresh videos tab asks for the most
// viewed.
VideoSort ChannelView::VideoSortAt(int index)
{
    return index == 0 ? VideoSort::Recent : VideoSort::Views;
}

// The unchosen -1 falls to the default and gives _7d, the same as picking entry 2.
TimeRanges ChannelView::ClipPeriodAt(int index)
{
    switch (index) {
    case 0: return TimeRanges::Trending;
    case 1: return TimeRanges::_24h;
    case 2: return TimeRanges::_7d;
    case 3: return TimeRanges::_30d;
    case 4: return TimeRanges::All;
    default: return TimeRanges::_7d;
    }
}

ChannelView::ChannelView() : _images(new RemoteImages(this))
{
    // The handlers connected below use these widgets, so they are built first.
    BuildContent();
    // Pictures can arrive after the header is filled; each arrival sets both labels again.
    connect(_images, &RemoteImages::Loaded, this, &ChannelView::ShowPictures);
    SetNavigationCacheMode(Platform::NavigationCacheMode::Required);
    connect(&CorvaneApi::napis::Authentications::Events(), &CorvaneApi::napis::AuthenticationsEvents::AuthChanged,
            this, [this](bool signedIn) { Authentication_AuthChanged(signedIn); });
    connect(&RefreshHelper::Events(), &RefreshHelper::RefreshRequested, this,
            [this](QObject* sender) { RefreshHelper_RefreshRequested(sender); });
}

ChannelView::~ChannelView() = default;

void ChannelView::BuildContent()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildHeader());

    const StatusLine status = MakeStatusLine(this);
    StatusTB = status.Text;
    RetryBtn = status.Retry;
    layout->addLayout(status.Layout);

    TopHeader = new TabMenu(this);
    TopHeader->setObjectName(QStringLiteral("TopHeader"));
    TopHeader->SetItems({ tr("Info"), tr("Videos"), tr("Clips"), tr("Followers"), tr("Following") });
    layout->addWidget(TopHeader);

    ContentFV = new QStackedWidget(this);
    ContentFV->setObjectName(QStringLiteral("ContentFV"));
    auto* infoScroll = new QScrollArea(ContentFV);
    infoScroll->setWidgetResizable(true);
    InfoGV = new ChannelPanelsUC(infoScroll);
    InfoGV->setObjectName(QStringLiteral("InfoGV"));
    infoScroll->setWidget(InfoGV);
    ContentFV->addWidget(infoScroll);

    VideosGV = new ItemsGV(ContentFV);
    VideosGV->setObjectName(QStringLiteral("VideosGV"));
    VideosGV->SetDesiredWidth(280);
    // The page is only a first parent for the boxes; BuildListTab moves them into their tab.
    VideoTypeCBB = Choices(this, "VideoTypeCBB", tr("Type"),
                           { tr("Past broadcasts"), tr("Highlights"), tr("Uploads"), tr("Archives"), tr("All") });
    VideoSortCBB = Choices(this, "VideoSortCBB", tr("Sort"), { tr("Most recent"), tr("Most viewed") });
    ContentFV->addWidget(BuildListTab(VideosGV, { VideoTypeCBB, VideoSortCBB }));

    ClipsGV = new ItemsGV(ContentFV);
    ClipsGV->setObjectName(QStringLiteral("ClipsGV"));
    ClipsGV->SetDesiredWidth(280);
    ClipTypeCBB = Choices(this, "ClipTypeCBB", tr("Period"),
                          { tr("Trending"), tr("Last day"), tr("Last week"), tr("Last month"), tr("All time") });
    ContentFV->addWidget(BuildListTab(ClipsGV, { ClipTypeCBB }));

    FollowersGV = new ItemsGV(ContentFV);
    FollowersGV->setObjectName(QStringLiteral("FollowersGV"));
    FollowersGV->SetDesiredWidth(180);
    ContentFV->addWidget(BuildListTab(FollowersGV, {}));
    FollowsGV = new ItemsGV(ContentFV);
    FollowsGV->setObjectName(QStringLiteral("FollowsGV"));
    FollowsGV->SetDesiredWidth(180);
    ContentFV->addWidget(BuildListTab(FollowsGV, {}));
    layout->addWidget(ContentFV, 1);

    // Chosen before the signals are connected, so it runs no handler during construction.
    TopHeader->SetSelectedIndex(InfoTab);
    // The tab row and the stack drive each other: selecting a tab turns the stack, and turning the
    // stack selects the tab. ContentFV_SelectionChanged writes the index only if it differs, which
    // ends the circle.
    connect(TopHeader, &TabMenu::SelectionChanged, this, &ChannelView::TopHeader_SelectionChanged);
    connect(ContentFV, &QStackedWidget::currentChanged, this, &ChannelView::ContentFV_SelectionChanged);
    // Both boxes feed the same request, so a change of either one reloads the whole list.
    connect(VideoTypeCBB, &QComboBox::currentIndexChanged, this, [this] { Choice_SelectionChanged(VideosTab); });
    connect(VideoSortCBB, &QComboBox::currentIndexChanged, this, [this] { Choice_SelectionChanged(VideosTab); });
    connect(ClipTypeCBB, &QComboBox::currentIndexChanged, this, [this] { Choice_SelectionChanged(ClipsTab); });
    connect(FollowBtn, &QPushButton::clicked, this, [this](bool checked) { FollowBtn_Click(checked); });
    connect(LiveBtn, &QPushButton::clicked, this, &ChannelView::LiveBtn_Click);
    connect(ShareBtn, &QPushButton::clicked, this, &ChannelView::ShareBtn_Click);
    // Passing false asks for a first load, and it goes to the tab on show at the moment of the
    // click.
    connect(RetryBtn, &QPushButton::clicked, this, [this] { LoadTab(ContentFV->currentIndex(), false); });
}

// Returns a column with the offline banner above the header row. It also creates the follow, live
// and share buttons, so it has to run before BuildContent connects them.
QWidget* ChannelView::BuildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    ProfileImage = new QLabel(header);
    ProfileImage->setObjectName(QStringLiteral("ProfileImage"));
    ProfileImage->setFixedSize(70, 70);
    ProfileImage->setScaledContents(true);
    row->addWidget(ProfileImage);

    DisplayNameTB = new QLabel(header);
    DisplayNameTB->setObjectName(QStringLiteral("DisplayNameTB"));
    DisplayNameTB->setTextFormat(Qt::PlainText);
    row->addWidget(DisplayNameTB);
    PartnerMark = new QLabel(tr("Partner"), header);
    PartnerMark->setObjectName(QStringLiteral("PartnerMark"));
    PartnerMark->hide();
    row->addWidget(PartnerMark);
    LiveMark = new QLabel(tr("LIVE"), header);
    LiveMark->setObjectName(QStringLiteral("LiveMark"));
    LiveMark->hide();
    row->addWidget(LiveMark);
    OfflineMark = new QLabel(tr("Offline"), header);
    OfflineMark->setObjectName(QStringLiteral("OfflineMark"));
    OfflineMark->hide();
    row->addWidget(OfflineMark);
    row->addStretch(1);

    FollowBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("emblem-favorite")), tr("Follow"), header);
    FollowBtn->setObjectName(QStringLiteral("FollowBtn"));
    // A checkable button flips before clicked(bool) is emitted, so FollowBtn_Click has to flip it
    // back when it cannot act.
    FollowBtn->setCheckable(true);
    FollowBtn->hide();
    row->addWidget(FollowBtn);
    LiveBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("media-playback-start")), tr("Watch live"), header);
    LiveBtn->setObjectName(QStringLiteral("LiveBtn"));
    // Stays off until ShowHeader runs with a loaded channel.
    LiveBtn->setEnabled(false);
    row->addWidget(LiveBtn);
    ShareBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("document-share")), tr("Share"), header);
    ShareBtn->setObjectName(QStringLiteral("ShareBtn"));
    ShareBtn->setEnabled(false);
    row->addWidget(ShareBtn);

    auto* top = new QWidget(this);
    auto* column = new QVBoxLayout(top);
    column->setContentsMargins(0, 0, 0, 0);
    OffineBorder = new QWidget(top);
    OffineBorder->setObjectName(QStringLiteral("OffineBorder"));
    auto* offline = new QVBoxLayout(OffineBorder);
    OfflineImage = new QLabel(OffineBorder);
    OfflineImage->setObjectName(QStringLiteral("OfflineImage"));
    // The same height ShowPictures scales the picture to.
    OfflineImage->setMaximumHeight(180);
    offline->addWidget(OfflineImage);
    OffineBorder->hide();
    column->addWidget(OffineBorder);
    column->addWidget(header);
    return top;
}

// Moves the grid and the boxes under the new tab, so they are shown, hidden and deleted with it.
// An empty list of choices makes no row, as for the followers and following tabs.
QWidget* ChannelView::BuildListTab(ItemsGV* grid, QList<QWidget*> choices)
{
    auto* tab = new QWidget(ContentFV);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!choices.isEmpty()) {
        auto* row = new QHBoxLayout();
        for (QWidget* choice : choices) {
            choice->setParent(tab);
            row->addWidget(choice);
        }
        row->addStretch(1);
        layout->addLayout(row);
    }
    grid->setParent(tab);
    layout->addWidget(grid, 1);
    return tab;
}

void ChannelView::OnNavigatedTo(const Platform::NavigationEventArgs& e)
{
    Platform::Page::OnNavigatedTo(e);
    // The returned task is dropped, which does not stop it: the load runs to its first wait here
    // and goes on from the event loop.
    LoadData(e.Parameter);
}

// Ignores a parameter of another type and an empty login. A login that is loaded or loading is
// also left alone, so coming back to the kept page does not reset its tabs. A failed load empties
// _channelName, which lets the same login through again.
QCoro::Task<> ChannelView::LoadData(QVariant pa)
{
    if (pa.metaType() != QMetaType::fromType<ChannelViewParameter>())
        co_return;
    const QString login = pa.value<ChannelViewParameter>().Login;
    if (login.isEmpty() || login == _channelName)
        co_return;
    co_await LoadChannel(login);
}

// Uses _lastLogin because a failed load empties _channelName. It goes straight to LoadChannel,
// since LoadData would turn away the login already shown.
QCoro::Task<> ChannelView::Reload()
{
    if (_lastLogin.isEmpty())
        co_return;
    co_await LoadChannel(_lastLogin);
}

// Loads a channel step by step. When the channel on show is loaded again, its header and lists
// stay visible until new ones replace them; for another channel the old content is removed before
// the first wait.
QCoro::Task<> ChannelView::LoadChannel(QString login)
{
    QPointer<ChannelView> self(this);
    // Worked out before _lastLogin is overwritten. It also needs a loaded _channel, so repeating a
    // login whose first load failed counts as a new channel.
    const bool sameChannel = login == _lastLogin && _channel;
    // Replies to earlier loads no longer match from here on and are dropped.
    const quint64 generation = ++_generation;
    _channelName = login;
    _lastLogin = login;
    // With the flags cleared each tab can load afresh; a list request still running is held off by
    // the new generation.
    ResetTabs();
    StatusTB->hide();
    RetryBtn->hide();
    _failedTab = -1;
    // The follow toggle must never act on a channel other than the one shown.
    FollowBtn->hide();
    // A follow request still running returns early once the generation has moved, so it will not
    // clear the flag or enable the button itself.
    _followBusy = false;
    FollowBtn->setEnabled(true);
    if (!sameChannel) {
        _channel.reset();
        DetachLists();
        InfoGV->Clear();
        TopHeader->SetSelectedIndex(InfoTab);
        ShowHeader();
        // Shows the login until the display name is known; ShowHeader has just emptied the label.
        DisplayNameTB->setText(login);
    }

    // Stays null if the request throws, so an exception and an empty reply take the same failure
    // branch.
    std::shared_ptr<CorvaneApi::GplData::Models::UserNode> channel;
    try {
        channel = co_await Channels::GetChannelInfo(login, ClientId());
    } catch (const std::exception&) {
    }
    if (!self || generation != _generation)
        co_return;
    if (!channel) {
        // Opening the same login again tries again.
        _channelName.clear();
        ShowStatus(tr("This channel could not be loaded."));
        co_return;
    }
    _channel = std::move(channel);
    ShowHeader();

    co_await LoadFollowState();
    // Another load may have started, or the page may have gone, during any wait, so the test is
    // repeated after each step.
    if (!self || generation != _generation)
        co_return;
    co_await LoadPanels(generation);
    if (!self || generation != _generation)
        co_return;
    // After a reload the viewer can still be on a list tab whose flags were reset, and no change
    // of selection will load it. If the tab was opened during the waits above, LoadTab finds it
    // started and does nothing.
    const int shown = ContentFV->currentIndex();
    if (shown != InfoTab)
        co_await LoadTab(shown, false);
}

// Runs as a step of LoadChannel and by itself after a sign-in change. Two such reads can belong to
// the same _generation, so a second counter lets only the later one set the button.
QCoro::Task<> ChannelView::LoadFollowState()
{
    QPointer<ChannelView> self(this);
    const quint64 generation = _generation;
    const quint64 followGeneration = ++_followGeneration;
    // Stays hidden until the state is known, so a viewer who is not signed in, or whose state
    // could not be read, gets no toggle.
    FollowBtn->hide();
    if (!Global::IsAuthed() || !_channel)
        co_return;
    bool followed = false;
    try {
        followed = co_await Channels::CheckFollowed(ClientId(), _channel->Login);
    } catch (const std::exception&) {
        if (self && generation == _generation && followGeneration == _followGeneration)
            ShowStatus(tr("Whether you follow this channel could not be read."));
        co_return;
    }
    // The viewer may have signed out during the wait, hence the second look at IsAuthed.
    if (!self || generation != _generation || followGeneration != _followGeneration || !Global::IsAuthed())
        co_return;
    // Keeps setChecked from signalling a change the viewer did not make.
    const QSignalBlocker blocker(FollowBtn);
    FollowBtn->setChecked(followed);
    FollowBtn->setText(followed ? tr("Following") : tr("Follow"));
    FollowBtn->show();
}

// Needs a loaded _channel; LoadChannel calls it only after storing one. A failure is reported in
// the status text and leaves the panels as they were.
QCoro::Task<> ChannelView::LoadPanels(quint64 generation)
{
    QPointer<ChannelView> self(this);
    QList<CorvaneApi::GplData::Models::Panel> panels;
    try {
        panels = co_await Channels::GetPanels(ClientId(), _channel->Id);
    } catch (const std::exception&) {
        if (self && generation == _generation)
            ShowStatus(tr("The channel's panels could not be loaded."));
        co_return;
    }
    if (!self || generation != _generation)
        co_return;
    InfoGV->SetPanels(panels);
}

void ChannelView::ResetTabs()
{
    _loadingFlags.fill(false);
    _loadedFlags.fill(false);
}

// Starts at VideosTab because the info tab shows panels and has no grid to empty.
void ChannelView::DetachLists()
{
    for (int tab = VideosTab; tab < TabCount; ++tab)
        GridOf(tab)->SetItemsSource(nullptr);
}

// Null means the tab has no list. LoadTab relies on this to turn away the info tab and unknown
// numbers before it indexes the flag arrays.
ItemsGV* ChannelView::GridOf(int tab) const
{
    switch (tab) {
    case VideosTab: return VideosGV;
    case ClipsTab: return ClipsGV;
    case FollowersTab: return FollowersGV;
    case FollowsTab: return FollowsGV;
    default: return nullptr;
    }
}

// Also works with a null _channel, which is how LoadChannel empties the header between two
// channels. The offline mark and banner require a channel, so neither shows then.
void ChannelView::ShowHeader()
{
    const auto& channel = _channel;
    DisplayNameTB->setText(channel ? channel->DisplayName : QString());
    PartnerMark->setVisible(channel && channel->Roles && channel->Roles->IsPartner);
    LiveMark->setVisible(IsLive());
    OfflineMark->setVisible(channel && !IsLive());
    OffineBorder->setVisible(channel && !IsLive());
    LiveBtn->setEnabled(channel != nullptr);
    ShareBtn->setEnabled(channel != nullptr);
    ShowPictures();
}

// Runs with the header and again on each Loaded signal. Both labels are cleared first, so a
// picture of the previous channel cannot remain; a null pixmap leaves its label empty until a
// later signal.
void ChannelView::ShowPictures()
{
    ProfileImage->clear();
    OfflineImage->clear();
    if (!_channel)
        return;
    // The MedProfileImageUrl address is preferred, with ProfileImageURL used only when it is
    // empty.
    const QString profile = _channel->MedProfileImageUrl.isEmpty() ? _channel->ProfileImageURL : _channel->MedProfileImageUrl;
    const QPixmap picture = _images->Get(QUrl(profile));
    if (!picture.isNull())
        ProfileImage->setPixmap(picture);
    const QPixmap offline = _images->Get(QUrl(_channel->OfflineImageURL));
    // The proportions are kept: a picture of 1920 by 1080 becomes 320 by 180.
    if (!offline.isNull())
        OfflineImage->setPixmap(offline.scaledToHeight(180, Qt::SmoothTransformation));
}

void ChannelView::ShowStatus(const QString& text)
{
    StatusTB->setText(text);
    StatusTB->show();
}

void ChannelView::TopHeader_SelectionChanged()
{
    const int index = TopHeader->SelectedIndex();
    if (index < 0 || index >= TabCount)
        return;
    ContentFV->show();
    ContentFV->setCurrentIndex(index);
    // Switching back to a loaded tab costs no request, because LoadTab returns at once for it.
    if (index != InfoTab)
        LoadTab(index, false);
}

void ChannelView::ContentFV_SelectionChanged(int index)
{
    if (TopHeader->SelectedIndex() != index)
        TopHeader->SetSelectedIndex(index);
}

void ChannelView::Choice_SelectionChanged(int tab)
{
    LoadTab(tab, true);
}

// Fetches one tab's list and puts it into its grid. choiceChanged tells the cause: true for a
// filter box, false for an opened tab or a retry. Nothing is fetched while _channelName is empty.
QCoro::Task<> ChannelView::LoadTab(int tab, bool choiceChanged)
{
    if (!GridOf(tab) || _channelName.isEmpty())
        co_return;
    const bool started = _loadingFlags[tab] || _loadedFlags[tab];
    // Goes on only when the two agree. Opening a tab (false) loads it if it has not started, and a
    // new choice (true) reloads it if it has. A choice made before the first load needs no
    // request, because that load reads the boxes itself.
    if (choiceChanged != started)
        co_return;
    QPointer<ChannelView> self(this);
    const quint64 generation = _generation;
    // Orders the requests of one tab. If a box changes twice, requests 2 and 3 run side by side,
    // and reply 2 is dropped because the count stands at 3, whichever arrives first.
    const quint64 request = ++_tabRequests[tab];
    _loadingFlags[tab] = true;
    RetryBtn->hide();

    // Stays null when the fetch throws, which is the failure sign tested below.
    std::unique_ptr<QAbstractItemModel> list;
    try {
        list = co_await FetchTab(tab, _channelName);
    } catch (const std::exception&) {
    }
    // Has to come before the flag is written: an overtaken reply would otherwise mark the tab as
    // idle while the newer request is still running.
    if (!self || generation != _generation || request != _tabRequests[tab])
        co_return;
    _loadingFlags[tab] = false;
    if (!list) {
        // A first load that failed can be tried again; a failed reload keeps the list shown.
        _failedTab = tab;
        ShowStatus(tr("This list could not be loaded."));
        // Shown only for a tab that never loaded, because LoadTab with false does nothing once the
        // loaded flag is set.
        RetryBtn->setVisible(!_loadedFlags[tab]);
        co_return;
    }
    _loadedFlags[tab] = true;
    // Only the tab whose failure was noted last takes the message down, so a success elsewhere
    // does not hide it.
    if (_failedTab == tab) {
        _failedTab = -1;
        StatusTB->hide();
    }
    // The pointer passes to the grid here; the unique_ptr no longer deletes the list.
    GridOf(tab)->SetItemsSource(list.release());
}

// Fetches a tab's first page and wraps it with the parameters it was asked with. The login comes
// by value, so a change of _channelName during the wait does not alter the list's parameters.
QCoro::Task<std::unique_ptr<QAbstractItemModel>> ChannelView::FetchTab(int tab, QString login)
{
    const QString clientId = ClientId();
    switch (tab) {
    case VideosTab: {
        // The boxes are read before the wait and the values kept, so the stored parameters match
        // the page even if the viewer moves a box meanwhile.
        const VideoSort sort = VideoSortAt(VideoSortCBB->currentIndex());
        const VideoTypes type = VideoTypeAt(VideoTypeCBB->currentIndex());
        const auto page = co_await Channels::GetVideos(clientId, login, sort, type, std::nullopt);
        co_return std::make_unique<MyCollection>(WrapItems<VideoVM>(page.Data),
                                                 ChannelVideosParams{ page.Cursor, sort, type, login },
                                                 MyCollectionType::ChannelVideos);
    }
    case ClipsTab: {
        // Read before the wait for the same reason as the video choices.
        const TimeRanges filter = ClipPeriodAt(ClipTypeCBB->currentIndex());
        const auto page = co_await Channels::GetClips(clientId, login, filter, std::nullopt);
        co_return std::make_unique<MyCollection>(WrapItems<ClipVM>(page.Data), ChannelClipsParams{ page.Cursor, filter, login },
                                                 MyCollectionType::ChannelClips);
    }
    case FollowersTab: {
        const auto page = co_await Channels::GetFollowers(clientId, login, std::nullopt);
        co_return std::make_unique<MyCollection>(WrapItems<UserVM>(page.Data), ChannelFollowersParams{ page.Cursor, login },
                                                 MyCollectionType::ChannelFollowers);
    }
    case FollowsTab: {
        const auto page = co_await Channels::GetFollows(clientId, login, std::nullopt);
        co_return std::make_unique<MyCollection>(WrapItems<UserVM>(page.Data), ChannelFollowsParams{ page.Cursor, login },
                                                 MyCollectionType::ChannelFollows);
    }
    default:
        // LoadTab treats a null list as a failed load.
        co_return std::unique_ptr<QAbstractItemModel>();
    }
}

// The button has already flipped when this runs, so checked is the state the viewer wants. The
// request is sent for that state, and the button is set again from the outcome.
QCoro::Task<> ChannelView::FollowBtn_Click(bool checked)
{
    QPointer<ChannelView> self(this);
    if (!_channel || _followBusy) {
        const QSignalBlocker blocker(FollowBtn);
        // With no channel, or with a request still running, the flip is undone and nothing is
        // sent.
        FollowBtn->setChecked(!checked);
        co_return;
    }
    const quint64 generation = _generation;
    // The id and name are copied because _channel can be replaced during the wait.
    const QString id = _channel->Id;
    const QString name = _channel->DisplayName;
    _followBusy = true;
    FollowBtn->setEnabled(false);
    bool done = false;
    try {
        if (checked)
            co_await Channels::Follow(id, ClientId());
        else
            co_await Channels::Unfollow(id, ClientId());
        done = true;
    } catch (const std::exception&) {
    }
    // Another channel shown meanwhile has its own toggle state.
    if (!self || generation != _generation)
        co_return;
    _followBusy = false;
    FollowBtn->setEnabled(true);
    // A failed request returns to the state before the click: wanting to follow (true) and failing
    // gives false.
    const bool followed = done ? checked : !checked;
    const QSignalBlocker blocker(FollowBtn);
    FollowBtn->setChecked(followed);
    FollowBtn->setText(followed ? tr("Following") : tr("Follow"));
    if (!done)
        ShowStatus(checked ? tr("%1 could not be followed.").arg(name) : tr("%1 could not be unfollowed.").arg(name));
}

void ChannelView::LiveBtn_Click()
{
    if (!_channel || !MainPage::MFrame)
        return;
    PlayerViewParameter parameter;
    parameter.Login = _channel->Login;
    parameter.IsLive = true;
    MainPage::MFrame->Navigate<PlayerView>(QVariant::fromValue(parameter));
}

// Gives an empty URL while no channel is loaded.
QUrl ChannelView::ChannelLink() const
{
    if (!_channel)
        return {};
    return ServiceWebLink({ _channel->Login });
}

void ChannelView::ShareBtn_Click()
{
    if (!_channel)
        return;
    if (Platform::Share::ShareLink(ChannelLink(), QStringLiteral("Corvane")))
        ShowStatus(tr("The channel's link is on the clipboard."));
    else
        ShowStatus(tr("The channel's link could not be shared."));
}

QCoro::Task<> ChannelView::RefreshHelper_RefreshRequested(QObject* sender)
{
    // The signal also reaches the page while the frame keeps it out of sight; only the page on
    // show reloads.
    if (!RefreshRun::IsShown(this))
        co_return;
    QPointer<ChannelView> self(this);
    // Held until Reload has ended, with or without success.
    RefreshRun run(sender);
    co_await Reload();
}

// The argument is not needed: LoadFollowState asks Global::IsAuthed itself and leaves the button
// hidden after a sign-out.
QCoro::Task<> ChannelView::Authentication_AuthChanged(bool)
{
    // The follow state belongs to the viewer: a new viewer's is read afresh.
    co_await LoadFollowState();
}

} // namespace Corvane
