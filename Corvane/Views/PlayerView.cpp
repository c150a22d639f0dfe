/*
 * Shows a channel's live stream, a recorded video or a hosted stream, together with chat, stream
 * details and live updates. Navigation hands LoadData a parameter; it settles the channel, picks
 * what to play, fills the labels and then loads the shared player and the chat. Publish-subscribe
 * messages later change the loaded objects, and UpdateBindings redraws from them. The player is
 * not a child of this page: it is laid over a placeholder while the page is maximized and moved to
 * a corner when the viewer leaves. Waiting coroutines use a load counter or a guarded pointer to
 * notice that they are outdated.
 */
#include "PlayerView.h"

#include "ApiHelpers.h"
#include "Config/AppConfig.h"
#include "Data/Global.h"
#include "App.h"
#include "Dispatcher.h"
#include "Encryptions/RandomStrings.h"
#include "Frame.h"
#include "GqlChannels.h"
#include "Helpers/WebLinks.h"
#include "Helpers/ProfilePictures.h"
#include "Helpers/RefreshHelper.h"
#include "Helpers/Converters/NumberConverter.h"
#include "IconTheme.h"
#include "ImageEx.h"
#include "Launcher.h"
#include "MainPage.h"
#include "Md5Helper.h"
#include "MinuteWatchedEvent.h"
#include "HttpHelper.h"
#include "Share.h"
#include "Views/ChannelViewParameter.h"
#include "Views/ShellPages.h"
#include "UserControls/ChannelPanelsUC.h"
#include "UserControls/Chat/LiveChat.h"
#include "UserControls/Players/CustomPlaybackControls.h"
#include "UserControls/Players/PlayerUC.h"
#include "napis/Authentications.h"
#include "napis/Models/ComunityUserPoint.h"
#include "napis/PubSub.h"

#include <QAbstractAnimation>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcoro/qcorotimer.h>

namespace Corvane {

namespace {

using CorvaneApi::Json::Value;
using CorvaneApi::napis::PubSub;
using CorvaneApi::napis::Models::Topics;
namespace Channels = CorvaneApi::Gql::Channels;

// The topics listened to per channel. LoadChannelPubsub and UnlistenOldChannel both use this one
// list, so whatever is subscribed is also unsubscribed. A new topic also needs a branch in
// HandleMessage.
const QList<Topics> ChannelTopics { Topics::VideoPlaybackById, Topics::CommunityPointsChannel,
    Topics::BroadcastSettingsUpdate };

QString ClientId()
{
    return Shared::ApiHelpers::ClientID().value_or(QString());
}

QLabel* PlainLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QToolButton* Button(QWidget* parent, const QString& name, const QString& text, bool checkable)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setCheckable(checkable);
    return button;
}

// A glyph button of the header: the theme's icon, its text as tool tip and name.
QToolButton* GlyphButton(QWidget* parent, const QString& name, const QString& iconName, const QString& text, bool checkable)
{
    QToolButton* button = Button(parent, name, text, checkable);
    Platform::IconTheme::SetGlyph(button, iconName, text);
    button->setAutoRaise(true);
    return button;
}

constexpr int ProfileSize = 40;
constexpr int HostSize = 24;
const QSize BoxArtSize(52, 70);
const QSize OfflineSize(320, 180);
constexpr std::chrono::seconds ShareNoteTime { 4 };

// The topic's name and the id joined by a dot. HandleMessage builds the same text to compare it
// with an incoming frame, so the format must stay the same in both directions.
QString TopicName(Topics topic, const QString& id)
{
    return PubSub::TopicConvert(topic) + QLatin1Char('.') + id;
}

// The service sends each event as JSON text inside the frame.
Value MessageObject(const Value& message)
{
    // Text is parsed into an object, while a message that is already an object passes through. Bad
    // text can throw, which PubSub_MsgReceived catches.
    if (message.is_string())
        return CorvaneApi::Json::ParseText(message.get_ref<const std::string&>());
    return message;
}

// A member as text, whether the service sent a text or a number; nullopt when absent or null.
std::optional<QString> TextMember(const Value& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    // dump() writes a number as its digits, so the number 42 and the text "42" both give "42".
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

} // namespace

// Builds the header, the placeholder, the details and the chat column, then connects to the shared
// event sources. The header has to be built before the player's signals are connected, because one
// of them goes straight to _hideChatBtn.
PlayerView::PlayerView()
{
    setObjectName(QStringLiteral("PlayerView"));
    // The main page's player, borrowed and not created here. It may be null, which is why its uses
    // in this class are guarded.
    _player = MainPage::Player;
    // The page object is kept between visits, so the loaded channel in _channelName and _channel
    // survives and LoadData can skip fetching it again.
    SetNavigationCacheMode(Platform::NavigationCacheMode::Required);

    auto* mainGrid = new QHBoxLayout(this);
    mainGrid->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("ContentGrid"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(BuildHeader());
    _playerPlaceholder = new QWidget(content);
    _playerPlaceholder->setObjectName(QStringLiteral("PlayerPlaceholder"));
    _playerPlaceholder->setMinimumHeight(180);
    // Lets eventFilter see the placeholder move, resize or appear, so the player laid over it can
    // follow.
    _playerPlaceholder->installEventFilter(this);
    column->addWidget(_playerPlaceholder, 1);
    column->addWidget(BuildPlayingGrid());
    mainGrid->addWidget(content, 1);

    _sideGrid = new QWidget(this);
    _sideGrid->setObjectName(QStringLiteral("SideGrid"));
    _sideGrid->setFixedWidth(340);
    auto* side = new QVBoxLayout(_sideGrid);
    side->setContentsMargins(0, 0, 0, 0);
    // The chat panel's place: the chat panel puts itself into this border.
    _chatB = new QFrame(_sideGrid);
    _chatB->setObjectName(QStringLiteral("ChatB"));
    auto* chat = new QVBoxLayout(_chatB);
    chat->setContentsMargins(0, 0, 0, 0);
    _chatUC = new LiveChat(_chatB);
    _chatUC->setObjectName(QStringLiteral("ChatUC"));
    chat->addWidget(_chatUC);
    connect(this, &PlayerView::PointsEarned, _chatUC,
        [this](qint64 balance, qint64 gain) { _chatUC->UpdatePts(balance, gain); });
    connect(this, &PlayerView::ClaimAvailable, _chatUC,
        [this](const CorvaneApi::napis::Models::Claim& claim) { _chatUC->ShowClaimBtn(claim); });
    side->addWidget(_chatB, 1);
    mainGrid->addWidget(_sideGrid);

    // Static pointers through which other code can reach the current page and its chat border.
    Self = this;
    ChatBorder = _chatB;

    connect(&CorvaneApi::napis::Authentications::Events(), &CorvaneApi::napis::AuthenticationsEvents::AuthChanged,
        this, [this](bool authed) { Authentication_AuthChanged(authed); });
    connect(&RefreshHelper::Events(), &RefreshHelper::RefreshRequested, this,
        [this](QObject*) { RefreshHelper_RefreshRequested(); });
    // Theater mode travels through the shared event object even when this page's own button
    // started it, so the page reacts the same way whoever emits it.
    connect(&Events(), &PlayerViewEvents::TheaterModeChanged, this, &PlayerView::PlayerView_TheaterModeChanged);
    connect(&Global::Events(), &Global::PCTheaterModeChanged, this, &PlayerView::PCTheaterModeChanged);
    if (_player) {
        connect(_player, &PlayerUC::PiPModeChanged, this, &PlayerView::PlaybackControls_PiPModeChanged);
        connect(_player, &PlayerUC::MinutesWatched, this, [this](int minutes) { _player_MinutesWatched(minutes); });
        // Checking the button emits toggled, which shows or hides the side column. The player's
        // control and the header button thus share one path.
        connect(_player->PlaybackControls(), &CustomPlaybackControls::HideChatChanged, _hideChatBtn,
            &QToolButton::setChecked);
    }
}

PlayerView::~PlayerView()
{
    // A load still on its way stops at its next step.
    ++_loadGeneration;
    // Another page may have registered itself in the meantime, so the pointer is cleared only when
    // it still names this one.
    if (Self == this)
        Self = nullptr;
}

// The object is created on first use and shared by all callers, so listeners can connect without
// having a page.
PlayerViewEvents& PlayerView::Events()
{
    static PlayerViewEvents events;
    return events;
}

// Creates the bar above the player. Most of the handlers connected here run long after
// construction, but a signal emitted while building would meet members that do not exist yet, so
// the order of the steps matters.
QWidget* PlayerView::BuildHeader()
{
    _header = new QWidget(this);
    _header->setObjectName(QStringLiteral("Header"));
    auto* bar = new QHBoxLayout(_header);
    bar->setContentsMargins(8, 4, 8, 4);
    _profileImg = PlainLabel(_header, QStringLiteral("ProfileImg"));
    _profileImg->setFixedSize(ProfileSize, ProfileSize);
    bar->addWidget(_profileImg);
    _channelBtn = Button(_header, QStringLiteral("ChannelBtn"), QString(), false);
    _channelBtn->setAutoRaise(true);
    // The channel name is empty until a channel has loaded completely, and until then the button
    // does nothing.
    connect(_channelBtn, &QToolButton::clicked, this, [this] {
        if (MainPage::MFrame && !_channelName.isEmpty())
            MainPage::MFrame->Navigate(ShellPages::Channel, QVariant::fromValue(ChannelViewParameter { _channelName }));
    });
    bar->addWidget(_channelBtn);
    _partnerBadge = PlainLabel(_header, QStringLiteral("PartnerBadge"));
    _partnerBadge->setPixmap(QIcon::fromTheme(QStringLiteral("emblem-default")).pixmap(16, 16));
    _partnerBadge->setToolTip(tr("Partner"));
    _partnerBadge->hide();
    bar->addWidget(_partnerBadge);
    _liveBadge = PlainLabel(_header, QStringLiteral("LiveBadge"));
    _liveBadge->setText(tr("LIVE"));
    _liveBadge->hide();
    bar->addWidget(_liveBadge);
    _status = MakeStatusLine(_header);
    bar->addLayout(_status.Layout);
    // Repeats the last accepted request. The true argument forces the player to load even if it
    // already has the same stream.
    connect(_status.Retry, &QPushButton::clicked, this, [this] { LoadData(_lastLoad, true); });
    bar->addStretch(1);

    _followNoteTB = PlainLabel(_header, QStringLiteral("FollowNoteTB"));
    _followNoteTB->hide();
    bar->addWidget(_followNoteTB);
    _shareTB = PlainLabel(_header, QStringLiteral("ShareTB"));
    _shareTB->hide();
    bar->addWidget(_shareTB);
    _followBtn = GlyphButton(_header, QStringLiteral("FollowBtn"), QStringLiteral("emblem-favorite"), tr("Follow"), true);
    _followBtn->setVisible(Global::IsAuthed());
    // toggled fires for changes made by code as well, so the icon text follows each change of
    // state. The request hangs on clicked below, which setChecked does not emit; showing or
    // restoring a state therefore sends nothing.
    connect(_followBtn, &QToolButton::toggled, this, [this](bool followed) {
        Platform::IconTheme::SetGlyph(_followBtn, QStringLiteral("emblem-favorite"), followed ? tr("Unfollow") : tr("Follow"));
    });
    connect(_followBtn, &QToolButton::clicked, this, [this](bool checked) { FollowBtn_Click(checked); });
    bar->addWidget(_followBtn);
    auto* share = GlyphButton(_header, QStringLiteral("ShareBtn"), QStringLiteral("document-share"), tr("Share"), false);
    connect(share, &QToolButton::clicked, this, &PlayerView::ShareBtn_Click);
    bar->addWidget(share);
    _theaterModetBtn
        = GlyphButton(_header, QStringLiteral("TheaterModetBtn"), QStringLiteral("view-theater"), tr("Theater mode"), true);
    // Connected to clicked, so unchecking the button from code does not announce a mode change.
    // OnNavigatingFrom has to emit the signal itself for that reason.
    connect(_theaterModetBtn, &QToolButton::clicked, this,
        [](bool checked) { emit Events().TheaterModeChanged(checked); });
    bar->addWidget(_theaterModetBtn);
    _hideChatBtn = GlyphButton(_header, QStringLiteral("HideChatBtn"), QStringLiteral("internet-chat"), tr("Chat"), true);
    // Checked before the connection below is made. The handler uses _sideGrid, which the
    // constructor creates after this header, so an earlier connection would call into a null
    // pointer.
    _hideChatBtn->setChecked(true);
    connect(_hideChatBtn, &QToolButton::toggled, this, [this](bool shown) { _sideGrid->setVisible(shown); });
    bar->addWidget(_hideChatBtn);
    return _header;
}

// Builds the area below the player: hosting line, offline picture, stream details and panels. The
// parts that depend on loaded data start hidden and are shown by UpdateBindings, ShowPictures or
// ShowDrops.
QWidget* PlayerView::BuildPlayingGrid()
{
    _playingGrid = new QWidget(this);
    _playingGrid->setObjectName(QStringLiteral("PlayingGrid"));
    auto* grid = new QVBoxLayout(_playingGrid);
    grid->setContentsMargins(8, 4, 8, 4);

    _hosting = new QWidget(_playingGrid);
    _hosting->setObjectName(QStringLiteral("Hosting1"));
    auto* hosting = new QHBoxLayout(_hosting);
    hosting->setContentsMargins(0, 0, 0, 0);
    _hostImg = PlainLabel(_hosting, QStringLiteral("HostImg"));
    _hostImg->setFixedSize(HostSize, HostSize);
    hosting->addWidget(_hostImg);
    _hostingTB = PlainLabel(_hosting, QStringLiteral("HostingTB"));
    hosting->addWidget(_hostingTB, 1);
    _hosting->hide();
    grid->addWidget(_hosting);

    _offlineImg = PlainLabel(_playingGrid, QStringLiteral("OfflineImg"));
    _offlineImg->setFixedSize(OfflineSize);
    _offlineImg->hide();
    grid->addWidget(_offlineImg);

    auto* info = new QWidget(_playingGrid);
    info->setObjectName(QStringLiteral("PlayingInfo"));
    auto* row = new QHBoxLayout(info);
    row->setContentsMargins(0, 0, 0, 0);
    _gameLogoImg = PlainLabel(info, QStringLiteral("GameLogoImg"));
    _gameLogoImg->setFixedSize(BoxArtSize);
    _gameLogoImg->hide();
    row->addWidget(_gameLogoImg, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    row->addLayout(lines, 1);
    _titleTB = PlainLabel(info, QStringLiteral("TitleTB"));
    _titleTB->setWordWrap(true);
    lines->addWidget(_titleTB);
    _gameTB = PlainLabel(info, QStringLiteral("GameTB"));
    lines->addWidget(_gameTB);
    auto* statistic = new QHBoxLayout;
    _viewersTB = PlainLabel(info, QStringLiteral("ViewersTB"));
    _viewsTB = PlainLabel(info, QStringLiteral("ViewsTB"));
    statistic->addWidget(_viewersTB);
    statistic->addWidget(_viewsTB);
    statistic->addStretch(1);
    lines->addLayout(statistic);
    auto* drops = new QHBoxLayout;
    _dropTB = PlainLabel(info, QStringLiteral("DropTB"));
    _dropTB->setText(tr("Drops are enabled for this stream."));
    _accLink = Button(info, QStringLiteral("AccLink"), tr("Connect your account"), false);
    // The link is read at the time of the click, so the button follows whatever ShowDrops stored
    // last.
    connect(_accLink, &QToolButton::clicked, this, [this] { Platform::Launcher::LaunchUriAsync(QUrl(_dropsLink)); });
    drops->addWidget(_dropTB);
    drops->addWidget(_accLink);
    drops->addStretch(1);
    _dropTB->hide();
    _accLink->hide();
    lines->addLayout(drops);
    grid->addWidget(info);

    // The channel's panels, as the channel page shows them, under the stream's details.
    auto* panels = new QScrollArea(_playingGrid);
    panels->setObjectName(QStringLiteral("PanelsScroll"));
    panels->setWidgetResizable(true);
    panels->setFrameShape(QFrame::NoFrame);
    panels->setMaximumHeight(240);
    _playInfoGV = new ChannelPanelsUC(panels);
    _playInfoGV->setObjectName(QStringLiteral("PlayInfoGV"));
    panels->setWidget(_playInfoGV);
    grid->addWidget(panels);
    // The image loader is shared with other views, so the handler reacts just to addresses this
    // page shows: the profile, offline, box art and host pictures. ShowPictures then asks for them
    // again and now gets the loaded one.
    connect(&Platform::ImageEx::Shared(), &Platform::ImageEx::Loaded, this, [this](const QUrl& picture) {
        if (_channel
            && (picture == QUrl(_channel->ProfileImageURL) || picture == QUrl(_channel->OfflineImageURL)
                || picture == _gameLogo
                || (_host && _host->Broadcaster && picture == QUrl(_host->Broadcaster->ProfileImageUrl))))
            ShowPictures();
    });
    return _playingGrid;
}

// ---- Arrival and leaving -------------------------------------------------------------------

void PlayerView::OnNavigatedTo(const Platform::NavigationEventArgs& e)
{
    // Restores the full view before loading, so the player already covers the placeholder while
    // the channel is being fetched. The load itself is started without waiting for it, and it
    // ignores a parameter of another type.
    Platform::Page::OnNavigatedTo(e);
    Self = this;
    if (e.Parameter.canConvert<PlayerViewParameter>())
        _parameter = e.Parameter.value<PlayerViewParameter>();
    // A coroutine in form, but it has no wait inside, so its work is finished when the call
    // returns.
    Maximize(false);
    _chatUC->SetIsActive(true);
    LoadData(e.Parameter, false);
}

void PlayerView::OnNavigatingFrom(Platform::NavigatingCancelEventArgs& e)
{
    Platform::Page::OnNavigatingFrom(e);
    // The base class may have cancelled the navigation. The page then stays, and so must the
    // player's size and the chat.
    if (e.Cancel)
        return;
    _theaterModetBtn->setChecked(false);
    Global::UpdatePCTheaterMode(false);
    // The state is still Maximized here, so the handler brings the header and the details back.
    // Minimize then hides the details, moves the player to the corner and changes the state, after
    // which later layout events leave the player alone.
    emit Events().TheaterModeChanged(false);
    Minimize(false);
    _chatUC->SetIsActive(false);
}

// ---- Loading -------------------------------------------------------------------------------

bool PlayerView::IsLive() const
{
    // Tells whether the channel itself broadcasts. A channel that merely hosts another one's
    // stream does not count.
    return _channel && _channel->Stream;
}

// Loads a channel if it is not the current one, then chooses between a video, the channel's own
// stream and a hosted stream, and finally hands the choice to player and chat. It may be called
// again while an earlier call is waiting; the newest call wins. refreshLive makes the player load
// even when it already plays the stream.
QCoro::Task<> PlayerView::LoadData(QVariant parameter, bool refreshLive)
{
    QPointer<PlayerView> self(this);
    if (!parameter.canConvert<PlayerViewParameter>())
        co_return;
    const PlayerViewParameter pa = parameter.value<PlayerViewParameter>();
    if (pa.Login.isEmpty())
        co_return;
    const quint64 generation = ++_loadGeneration;
    // Asked after each wait that is followed by more work. The order inside matters: the page's
    // existence is tested first, because reading the counter of a deleted page would be invalid.
    // Example: call 1 waits, call 2 raises the counter to 2, and call 1 stops at its next check.
    const auto superseded = [&] { return !self || generation != _loadGeneration; };
    _lastLoad = parameter;
    // Decides in the catch block whether a failure is announced. It starts as true when the
    // requested channel is already the page's channel, and becomes true once a new one has loaded.
    bool channelLoaded = pa.Login == _channelName;
    try {
        _showHosting = false;
        const QString clientId = ClientId();
        // Moving from a channel's stream to one of its videos skips this block, so the channel's
        // data, panels and follow state are reused.
        if (pa.Login != _channelName) {
            _status.ShowLoading();
            // The chat of the channel left goes at once, and takes no more text for it.
            _chatUC->Leave();
            // Done while the old channel's id is still at hand. It clears the listened id before
            // waiting, so late messages for the old channel no longer match.
            co_await UnlistenOldChannel();
            if (superseded())
                co_return;
            // Kept in a local variable until the end of the block. A failure here goes to the
            // outer catch and leaves _channel and _channelName as they were.
            const auto channel = co_await Channels::GetChannelInfo(pa.Login, clientId);
            if (superseded())
                co_return;
            // The drops notice, the collector's address, the follow state and the panels are
            // extras: one that cannot be had keeps neither the video nor the chat from loading.
            try {
                const auto drops = co_await Channels::GetDropsSettings(pa.Login, clientId);
                if (superseded())
                    co_return;
                ShowDrops(*drops);
            } catch (...) {
            }
            try {
                const auto spadeUrl = co_await Channels::GetSpadeUrl();
                if (superseded())
                    co_return;
                _spadeUrl = spadeUrl;
            } catch (...) {
            }
            // Needed in addition to the check inside the block: when the request throws, that one
            // is skipped, and an outdated load must not go on to the next step.
            if (superseded())
                co_return;
            // Hidden until the state for this channel is known. ShowFollowed shows it again; after
            // a failed request or without a sign-in it stays hidden.
            _followBtn->hide();
            if (Global::IsAuthed()) {
                try {
                    const bool followed = co_await Channels::CheckFollowed(clientId, pa.Login);
                    if (superseded())
                        co_return;
                    ShowFollowed(followed);
                } catch (...) {
                }
            }
            if (superseded())
                co_return;
            // Starts empty, so a failed request clears the previous channel's panels instead of
            // leaving them under the new one.
            QList<CorvaneApi::GplData::Models::Panel> panels;
            try {
                panels = co_await Channels::GetPanels(clientId, channel->Id);
            } catch (...) {
            }
            if (superseded())
                co_return;
            _playInfoGV->SetPanels(panels);
            // Only a channel loaded whole is the page's channel: a load that failed on the way
            // is made again in full by the next one.
            _channel = channel;
            // Set together with _channel. A name that matches a later request therefore implies
            // that the channel object is there, which the code below relies on when it skips the
            // fetch.
            _channelName = pa.Login;
            channelLoaded = true;
            _status.Hide();
        }

        MainPage::CurrentActivity = CorvaneApi::Data::Activity { QStringLiteral("WATCHING"), _channel->Id, {} };
        bool needLoadPlayer = true;

        if (pa.IsLive && !_channel->Stream && !_channel->Hosting) {
            // An offline channel: whatever the player played before goes on.
            UpdateBindings();
            co_await _chatUC->LoadData(_channel, false, nullptr, false);
            if (superseded())
                co_return;
            co_await MainPage::UpdateSessionStatus();
            co_return;
        }

        // All three are cleared before one of them is set, because UpdateBindings, ShareLink and
        // the player load decide by which pointer is non-null.
        _video.reset();
        _stream.reset();
        _host.reset();
        // The mini player names the channel as the viewer sees it elsewhere.
        QString playerTitle = _channel->DisplayName.isEmpty() ? _channel->Login : _channel->DisplayName;
        auto* controls = _player ? _player->PlaybackControls() : nullptr;
        if (!pa.IsLive) {
            // Without a video id there is nothing to ask for, and the load ends here.
            if (!pa.VideoId)
                co_return;
            const auto video = co_await Channels::GetVideo(*pa.VideoId, clientId);
            if (superseded())
                co_return;
            _video = video;
            if (controls)
                controls->UpdateSreamIfo(false, std::nullopt, 0);
        } else if (!_channel->Hosting) {
            // This is the same object as _channel->Stream, not a copy. A viewer count written
            // through one pointer is seen through the other.
            _stream = _channel->Stream;
            auto broadcaster = std::make_shared<CorvaneApi::GplData::Models::Broadcaster>();
            broadcaster->Login = _channel->Login;
            broadcaster->ProfileImageUrl = _channel->MedProfileImageUrl;
            _stream->Broadcaster = broadcaster;
            if (controls)
                controls->UpdateSreamIfo(true, _stream->Title, _stream->ViewersCount, _channel->MedProfileImageUrl);
            // Catches its own failures, so a missing connection costs the live updates but not the
            // playback.
            co_await LoadChannelPubsub();
            if (superseded())
                co_return;
        } else {
            // Set before the hosted channel is fetched. UpdateBindings uses it to show the hosting
            // line, and the minute report uses it to decide whether a host is named.
            _showHosting = true;
            const auto hosted = co_await Channels::GetChannelInfo(_channel->Hosting->Login, clientId);
            if (superseded())
                co_return;
            // A hosted channel that is offline has nothing to play.
            if (!hosted->Stream)
                co_return;
            _host = hosted->Stream;
            // The hosting line, its picture and the minute report read the name, picture and id
            // from the stream's broadcaster, so they are filled in from the hosted channel.
            auto broadcaster = std::make_shared<CorvaneApi::GplData::Models::Broadcaster>();
            broadcaster->Login = hosted->Login;
            broadcaster->DisplayName = hosted->DisplayName;
            broadcaster->ProfileImageUrl = hosted->MedProfileImageUrl;
            broadcaster->Id = hosted->Id;
            _host->Broadcaster = broadcaster;
            playerTitle = hosted->DisplayName.isEmpty() ? hosted->Login : hosted->DisplayName;
            if (controls)
                controls->UpdateSreamIfo(true, _host->Title, _host->ViewersCount, hosted->MedProfileImageUrl);
            // Listens for the channel that hosts, since the topics are built from _channel. The
            // hosted channel's own messages are not subscribed to.
            co_await LoadChannelPubsub();
            if (superseded())
                co_return;
        }

        // When the channel's stream is already playing, for instance in the corner, it carries on
        // without interruption. The test covers the channel's own stream; videos and hosted
        // streams are loaded anew.
        if (_stream && _player && _player->Stream() && _player->Stream()->Id == _stream->Id)
            needLoadPlayer = false;
        if (refreshLive)
            needLoadPlayer = true;
        _inited = true;
        UpdateBindings();
        // Called after the labels are filled, because their new sizes can move the placeholder the
        // player has to cover.
        LayOutMaximized();

        if (needLoadPlayer && _player) {
            // A fresh id for each load of the player. The minute reports carry it, so minutes of
            // one playback share an id and a reload starts another.
            _playSessionId
                = CorvaneApi::Md5Helper::HashString(Quillet::Encryptions::RandomStrings::RandomString(16));
            if (_video) {
                co_await _player->Load(_video, playerTitle);
                if (superseded())
                    co_return;
                // The load cleared the previews of what played before; these are the video's.
                _player->PlaybackControls()->LoadSeekPreviews(_video->SeekPreviewsURL);
            } else
                co_await _player->Load(_stream ? _stream : _host, playerTitle);
            if (superseded())
                co_return;
            // A video's chat is loaded with the video itself, a live chat without one. Chat comes
            // after the player, so a player load that throws also ends the load before this point.
            if (_video)
                co_await _chatUC->LoadData(_channel, true, _video, false);
            else
                co_await _chatUC->LoadData(_channel, false, nullptr, refreshLive);
            if (superseded())
                co_return;
        }
        co_await MainPage::UpdateSessionStatus();
    } catch (...) {
        // The load ends where it failed; what was done before stays.
        if (!superseded() && !channelLoaded)
            _status.ShowFailure(tr("This channel could not be loaded."));
    }
}

// Shows the notice when the stream has drops enabled and its game lists at least one campaign. The
// first campaign supplies the link.
void PlayerView::ShowDrops(const UserNode& drops)
{
    if (!drops.Stream || !drops.Stream->IsStreamDropsEnabled) {
        _dropTB->hide();
        _accLink->hide();
        return;
    }
    try {
        // at() throws when the broadcast has no game entry; the catch below takes that as having
        // no campaign to show.
        const auto game = CorvaneApi::Json::FromJson<CorvaneApi::GplData::Models::GameNode>(drops.LastBroadcast.at("game"));
        if (game.ActiveDropCampaigns.isEmpty())
            return;
        _dropsLink = TextMember(game.ActiveDropCampaigns.front(), "connectionURL").value_or(QString());
        _dropTB->show();
        // The text stands without the button when the link is missing or cannot be opened.
        _accLink->setVisible(Platform::Launcher::IsLaunchable(QUrl(_dropsLink)));
    } catch (...) {
        // A campaign that does not read shows no notice.
    }
}

// ---- Publish-subscribe ---------------------------------------------------------------------

QStringList PlayerView::ListenedTopics() const
{
    // Derived from the two listened ids and not stored separately. With both set it gives four
    // topics, one for the user and three for the channel; an empty id contributes none.
    QStringList topics;
    if (!_listenedUserId.isEmpty())
        topics << TopicName(Topics::CommunityPointsUser, _listenedUserId);
    if (!_listenedChannelId.isEmpty())
        for (Topics topic : ChannelTopics)
            topics << TopicName(topic, _listenedChannelId);
    return topics;
}

// Opens the connection on first use, then subscribes to the current channel. The user's topic is
// added once, when the connection becomes ready; later changes of account are handled by
// Authentication_AuthChanged.
QCoro::Task<> PlayerView::LoadChannelPubsub()
{
    QPointer<PlayerView> self(this);
    try {
        const auto token = CorvaneApi::napis::Authentications::GetAccessToken();
        if (!_pubSub) {
            _pubSub = new PubSub(this);
            connect(_pubSub, &PubSub::MsgReceived, this, &PlayerView::PubSub_MsgReceived);
        }
        // The object and its readiness are tracked separately. If connecting throws, the object
        // stays but the flag remains false, so the next load tries to connect again.
        if (!_pubSubReady) {
            co_await _pubSub->InitConnection();
            if (!self)
                co_return;
            _pubSubReady = true;
            if (MainPage::User) {
                const QString userId = MainPage::User->Id;
                // Stored before the subscription is awaited, so a message that arrives during the
                // wait already matches in HandleMessage.
                _listenedUserId = userId;
                const QList<Topics> userTopics { Topics::CommunityPointsUser };
                co_await _pubSub->Listen(userTopics, userId, token);
                if (!self)
                    co_return;
            }
        }
        const QString channelId = _channel->Id;
        _listenedChannelId = channelId;
        co_await _pubSub->Listen(ChannelTopics, channelId, token);
    } catch (...) {
        // Without the connection the page shows what it loaded, without live updates.
    }
}

// Ends the subscriptions of the channel being left. Failures are swallowed, so the next channel
// loads even if the service does not answer.
QCoro::Task<> PlayerView::UnlistenOldChannel()
{
    try {
        if (!_pubSub || _listenedChannelId.isEmpty())
            co_return;
        const QString old = _listenedChannelId;
        // Cleared before the wait. From here on HandleMessage rejects frames for the old channel,
        // and a second call finds nothing left to end. The copy above keeps the id for the
        // request.
        _listenedChannelId.clear();
        co_await _pubSub->UnListen(ChannelTopics, old, CorvaneApi::napis::Authentications::GetAccessToken());
    } catch (...) {
    }
}

// Keeps the follow button and the user's topic in step with the account. The button is handled
// even without a connection; the subscription needs one that is ready.
QCoro::Task<> PlayerView::Authentication_AuthChanged(bool authed)
{
    QPointer<PlayerView> self(this);
    try {
        _followBtn->setVisible(authed);
        _followNoteTB->hide();
        // Another account follows other channels.
        if (authed)
            RefreshFollowed();
        if (!_pubSub || !_pubSubReady)
            co_return;
        if (authed) {
            // The user record arrives after the sign-in: wait for it while still signed in, for
            // a bounded while.
            for (int waited = 0; !MainPage::User; ++waited) {
                // With one second per round, the sleeps happen for counts 0 to 9, so the wait
                // gives up after about ten seconds.
                if (waited == 10)
                    co_return;
                co_await QCoro::sleepFor(std::chrono::milliseconds(1000));
                // A sign-out during the sleep ends the wait; otherwise the topic of an account
                // that is gone could still be subscribed to.
                if (!self || !Global::IsAuthed())
                    co_return;
            }
            const QString userId = MainPage::User->Id;
            _listenedUserId = userId;
            const QList<Topics> userTopics { Topics::CommunityPointsUser };
            co_await _pubSub->Listen(userTopics, userId, CorvaneApi::napis::Authentications::GetAccessToken());
        } else if (!_listenedUserId.isEmpty()) {
            const QString userId = _listenedUserId;
            // Emptied before the wait, so points messages of the signed-out user are ignored at
            // once. The request goes out without a token.
            _listenedUserId.clear();
            const QList<Topics> userTopics { Topics::CommunityPointsUser };
            co_await _pubSub->UnListen(userTopics, userId, std::nullopt);
        }
    } catch (...) {
    }
}

// Passes the message to the dispatcher with this page as its context. The lambda holds a copy,
// because the reference may no longer be valid when it runs.
void PlayerView::PubSub_MsgReceived(const CorvaneApi::napis::Models::PubSubMsg& msg)
{
    Platform::Dispatcher::RunAsync(this, [this, msg] {
        try {
            HandleMessage(msg);
        } catch (...) {
            // A message that does not read is dropped.
        }
    });
}

// Sorts a message by its full topic text and applies it to the loaded objects. Parsing errors
// leave by exception and are caught by the caller, so the message is dropped without stopping
// later ones.
void PlayerView::HandleMessage(const CorvaneApi::napis::Models::PubSubMsg& msg)
{
    if (!msg.data || !_channel)
        return;
    // Only the topics listened to for the channel shown: a frame for a channel left a moment
    // ago, or for a topic of the same name and another id, changes nothing.
    const QString& topic = msg.data->topic;
    // False while channels are being switched: the listened id is already empty then, although
    // _channel still holds the old channel.
    const bool shownChannel = !_listenedChannelId.isEmpty() && _listenedChannelId == _channel->Id;
    const Value message = MessageObject(msg.data->message);

    if (shownChannel && topic == TopicName(Topics::VideoPlaybackById, _listenedChannelId)) {
        // Only a viewer count: the other playback events carry none.
        if (!_stream || !message.contains("viewers"))
            return;
        _stream->Viewers(static_cast<qint32>(message.at("viewers").get<qint64>()));
        // No title is passed with this update, just the new count.
        if (_player)
            _player->PlaybackControls()->UpdateSreamIfo(true, std::nullopt, _stream->ViewersCount);
        UpdateBindings();
    } else if (!_listenedUserId.isEmpty() && topic == TopicName(Topics::CommunityPointsUser, _listenedUserId)) {
        const auto points = CorvaneApi::Json::FromJson<CorvaneApi::napis::Models::ComunityUserPoint>(message);
        if (points.Type.isNull() || !points.Data)
            return;
        const auto& data = *points.Data;
        // The user's topic covers more than one channel, so points and claims are compared with
        // the channel shown and passed on when they belong to it. A missing balance or gain is
        // reported as 0.
        if (points.Type == QLatin1String("points-earned") && data.ChannelId == _channel->Id)
            emit PointsEarned(data.Balance ? data.Balance->BalanceBalance : 0,
                data.PointGain ? data.PointGain->TotalPoints : 0);
        else if (points.Type == QLatin1String("claim-available") && data.Claim && data.Claim->ChannelId == _channel->Id)
            emit ClaimAvailable(*data.Claim);
    } else if (shownChannel && topic == TopicName(Topics::BroadcastSettingsUpdate, _listenedChannelId)) {
        const auto status = TextMember(message, "status");
        const auto game = TextMember(message, "game");
        // A message with neither a title nor a game has nothing to change, and without a stream
        // there is no object to write to.
        if ((!status && !game) || !_channel->Stream)
            return;
        // Writes into the channel's stream object, from which UpdateBindings takes the title and
        // game of a live stream first.
        auto& stream = *_channel->Stream;
        if (status)
            stream.Title = *status;
        if (game) {
            if (!stream.Game)
                stream.Game = std::make_shared<CorvaneApi::GplData::Models::GameNode>();
            // The message brings a single name, so it serves as both the plain and the display
            // name.
            stream.Game->Name = *game;
            stream.Game->DisplayName = *game;
            // Built from the name, as the message's address is not read: a game called Chess gives
            // an address ending in "/ttv-boxart/Chess-85x113.jpg".
            stream.Game->BoxArtUrl = Shared::AppConfig::Text("emotes.twitchImageRoot") + QStringLiteral("/ttv-boxart/")
                                     + *game + QStringLiteral("-85x113.jpg");
            stream.Game->Id = TextMember(message, "game_id").value_or(QString());
        }
        UpdateBindings();
    }
}

// ---- What the page shows -------------------------------------------------------------------

void PlayerView::UpdateBindings()
{
    // Redraws the labels, badges and pictures from the current objects. It makes no change to
    // them, so it can be called again after each update; before a channel is loaded it does
    // nothing.
    if (!_channel)
        return;
    // A button reads '&' as the mark of its shortcut: doubled, the name shows as written.
    _channelBtn->setText(QString(_channel->DisplayName).replace(QLatin1Char('&'), QStringLiteral("&&")));
    _partnerBadge->setVisible(_channel->Roles && _channel->Roles->IsPartner);
    // A recorded video of a channel that is live now is no live broadcast.
    _liveBadge->setVisible(IsLive() && !_video);
    // The channel's stream, the video, the hosted stream: the first one there tells.
    QString title;
    std::shared_ptr<CorvaneApi::GplData::Models::GameNode> game;
    if (_stream) {
        // Prefers the channel's stream, where title and game changes from HandleMessage are
        // written, and falls back on _stream.
        title = _channel->Stream ? _channel->Stream->Title : _stream->Title;
        game = _channel->Stream ? _channel->Stream->Game : _stream->Game;
    } else if (_video) {
        title = _video->Title;
        game = _video->Game;
    } else if (_host) {
        title = _host->Title;
        game = _host->Game;
    }
    _titleTB->setText(title);
    _gameTB->setText(game ? (game->DisplayName.isEmpty() ? game->Name : game->DisplayName) : QString());
    // A hosted stream's count is computed, but the label is visible just for the channel's own
    // stream.
    const qint64 viewers = _stream ? _stream->ViewersCount : _host ? _host->ViewersCount : 0;
    _viewersTB->setVisible(_stream != nullptr);
    _viewersTB->setText(tr("%1 viewers").arg(NumberConverter().Convert(QVariant::fromValue(viewers))));
    // Means the channel's total views for a live stream and the video's own views for a recording.
    // A hosted stream gives 0.
    const qint64 views = _stream ? _channel->ProfileViewCount : _video ? _video->ViewCount : 0;
    _viewsTB->setText(tr("%1 views").arg(NumberConverter().Convert(QVariant::fromValue(views))));
    _hosting->setVisible(_showHosting);
    if (_showHosting && _host && _host->Broadcaster) {
        const auto& host = *_host->Broadcaster;
        _hostingTB->setText(tr("Hosting %1").arg(host.DisplayName.isEmpty() ? host.Login : host.DisplayName));
    }
    // Set before ShowPictures, which loads it. The handler for loaded images also compares against
    // this address, so a stale one would make it miss the new box art.
    _gameLogo = game ? QUrl(game->BoxArtUrl) : QUrl();
    ShowPictures();
}

// Sets each picture to what the image loader can give now. A picture that is still missing is
// shown by a later call, made when the loader reports it.
void PlayerView::ShowPictures()
{
    if (!_channel)
        return;
    _profileImg->setPixmap(ProfilePictures::Round(QUrl(_channel->ProfileImageURL), _channel->DisplayName, ProfileSize));
    // Offline here means nothing to show at all: no stream, no video and no hosted stream.
    const bool offline = !IsLive() && !_video && !_host;
    const QPixmap offlinePicture
        = offline ? Platform::ImageEx::Shared().Load(QUrl(_channel->OfflineImageURL), OfflineSize) : QPixmap();
    _offlineImg->setPixmap(offlinePicture);
    // Hidden while the picture is null, so no empty box of fixed size takes up room. The box art
    // below is treated the same way.
    _offlineImg->setVisible(!offlinePicture.isNull());
    const QPixmap boxArt = Platform::ImageEx::Shared().Load(_gameLogo, BoxArtSize);
    _gameLogoImg->setPixmap(boxArt);
    _gameLogoImg->setVisible(!boxArt.isNull());
    if (_showHosting && _host && _host->Broadcaster) {
        const auto& host = *_host->Broadcaster;
        _hostImg->setPixmap(ProfilePictures::Round(QUrl(host.ProfileImageUrl), host.DisplayName, HostSize));
    }
}

// A live stream links to the channel and a recording to the video. With neither, as for a hosted
// stream, the link is empty.
QString PlayerView::ShareLink() const
{
    if (_stream && _channel)
        return ServiceWebLink({ _channel->Login }).toString();
    if (_video)
        return ServiceWebLink({ QStringLiteral("videos"), _video->Id }).toString();
    return {};
}

void PlayerView::ShareBtn_Click()
{
    try {
        const QString title = _video && !_stream ? _video->Title : _channel ? _channel->DisplayName : QString();
        // There is no share sheet here: the link goes to the clipboard, so say where it went.
        const bool copied = Platform::Share::ShareLink(QUrl(ShareLink()), title);
        _shareTB->setText(copied ? tr("The link is on the clipboard.") : tr("There is no link to share."));
        _shareTB->show();
        // The label is the timer's context, so the pending call is dropped if the label is
        // destroyed first.
        QTimer::singleShot(ShareNoteTime, _shareTB, &QWidget::hide);
    } catch (...) {
    }
}

// Sends the viewer's click to the service. The button has already changed by then, so success
// needs no redraw, while a refusal sets it back and explains why.
QCoro::Task<> PlayerView::FollowBtn_Click(bool follow)
{
    QPointer<PlayerView> self(this);
    _followNoteTB->hide();
    if (!_channel)
        co_return;
    // Holds the channel clicked on. The request uses its id, and after the wait the pointer is
    // compared, so a late refusal does not touch the button of a channel opened meanwhile.
    const std::shared_ptr<UserNode> channel = _channel;
    bool done = false;
    try {
        if (follow)
            co_await Channels::Follow(channel->Id, ClientId());
        else
            co_await Channels::Unfollow(channel->Id, ClientId());
        done = true;
    } catch (...) {
    }
    if (!self)
        co_return;
    if (done) {
        // Follows have changed for the whole application, so this is announced even if the page
        // has moved on to another channel.
        emit Global::Events().FollowsChanged();
        co_return;
    }
    // The button shows what the service has, and says why it did not change.
    if (_channel != channel)
        co_return;
    // Emits toggled, which corrects the tool tip, but not clicked, so the correction sends no
    // request of its own.
    _followBtn->setChecked(!follow);
    _followNoteTB->setText(follow ? tr("Could not follow %1.").arg(channel->DisplayName)
                                  : tr("Could not unfollow %1.").arg(channel->DisplayName));
    _followNoteTB->show();
}

// Asks again for the current channel after a sign-in. The login is copied, and the answer is used
// only if the same channel is shown and someone is still signed in.
QCoro::Task<> PlayerView::RefreshFollowed()
{
    QPointer<PlayerView> self(this);
    const QString login = _channelName;
    if (login.isEmpty())
        co_return;
    try {
        const bool followed = co_await Channels::CheckFollowed(ClientId(), login);
        if (self && _channelName == login && Global::IsAuthed())
            ShowFollowed(followed);
    } catch (...) {
        // The button keeps what it showed.
    }
}

// Shows a state that came from the service. It also removes an old refusal note, which would
// contradict the button.
void PlayerView::ShowFollowed(bool followed)
{
    _followNoteTB->hide();
    _followBtn->setChecked(followed);
    _followBtn->show();
}

QCoro::Task<> PlayerView::RefreshHelper_RefreshRequested()
{
    try {
        // The page stays alive in the cache and still hears the refresh signal, so it must ignore
        // it while the player is minimized or closed.
        if (PlayerState != PlayerVisibilityStates::Maximized || _channelName.isEmpty())
            co_return;
        PlayerViewParameter again { _channelName, IsLive(), std::nullopt };
        co_await LoadData(QVariant::fromValue(again), true);
    } catch (...) {
    }
}

// ---- Theater mode and picture-in-picture ---------------------------------------------------

void PlayerView::PlayerView_TheaterModeChanged(bool on)
{
    _header->setVisible(!on);
    // The state is checked as well, so leaving theater mode while the player is in the corner does
    // not bring the details back.
    _playingGrid->setVisible(!on && PlayerState == PlayerVisibilityStates::Maximized);
    LayOutMaximized();
}

void PlayerView::PCTheaterModeChanged(bool on)
{
    _header->setVisible(!on);
    _chatUC->SetIsTheaterMode(on);
    LayOutMaximized();
}

void PlayerView::PlaybackControls_PiPModeChanged(bool on)
{
    try {
        // Set first, because LayOutMaximized tests it. While it is true the layout is suspended,
        // and when it turns false the call below can place the player again.
        _isPip = on;
        _chatUC->SetIsActive(!on);
        if (on) {
            // In picture-in-picture the player fills its parent instead of the placeholder.
            if (_player && _player->parentWidget() && PlayerState == PlayerVisibilityStates::Maximized)
                _player->setGeometry(_player->parentWidget()->rect());
        } else {
            Global::UpdatePCTheaterMode(false);
            LayOutMaximized();
        }
    } catch (...) {
    }
}

// ---- Player geometry -----------------------------------------------------------------------

void PlayerView::Minimize(bool temp)
{
    // A temporary minimize moves the player but keeps the recorded state.
    if (!temp)
        PlayerState = PlayerVisibilityStates::Minmized;
    _playingGrid->hide();
    if (!_player || !_player->parentWidget())
        return;
    QSize mini(MiniWidth, MiniHeight);
    if (App::Device() == DeviceFamily::Xbox)
        mini = QSize(220, 124);
    else if (App::Device() == DeviceFamily::Mobile)
        mini = QSize(160, 90);
    const int frameHeight = _player->parentWidget()->height();
    // Bottom left corner of the parent. With a parent 720 high and a mini player 124 high, the top
    // edge is at 596 minus MiniMargin.
    _player->setGeometry(MiniMargin, frameHeight - mini.height() - MiniMargin, mini.width(), mini.height());
    _player->raise();
    _player->Minimize();
}

// Sets the state first, since LayOutMaximized places the player only when it reads Maximized.
QCoro::Task<> PlayerView::Maximize(bool)
{
    PlayerState = PlayerVisibilityStates::Maximized;
    if (_player) {
        _player->Maximize();
        _player->show();
    }
    _playingGrid->show();
    LayOutMaximized();
    co_return;
}

// Hides the player and drops the current activity. With the state at Closed, later layout events
// no longer place the player over the page.
void PlayerView::Close()
{
    PlayerState = PlayerVisibilityStates::Closed;
    if (_player)
        _player->hide();
    _playingGrid->hide();
    MainPage::CurrentActivity.reset();
}

// Lays the player exactly over the placeholder. It can be called at any time: in
// picture-in-picture, without a player or its parent, or in another state it returns without a
// change.
void PlayerView::LayOutMaximized()
{
    if (_isPip || !_player || !_player->parentWidget() || PlayerState != PlayerVisibilityStates::Maximized)
        return;
    if (!_player->parentWidget()->isAncestorOf(_playerPlaceholder)) {
        // Not shown by the main page's frame (yet): nothing to lay the player over.
        return;
    }
    // mapTo needs the target to be an ancestor of the placeholder, which the check above ensures.
    // A placeholder at (0, 50) in a page at (200, 0) of that parent gives (200, 50).
    const QPoint origin = _playerPlaceholder->mapTo(_player->parentWidget(), QPoint(0, 0));
    _player->setGeometry(QRect(origin, _playerPlaceholder->size()));
    _player->raise();
}

// Moves the player along with the placeholder.
bool PlayerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _playerPlaceholder) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
            LayOutMaximized();
            break;
        default:
            break;
        }
    }
    // The event is passed on, so the placeholder still handles its own resize, move and show.
    return Platform::Page::eventFilter(watched, event);
}

// ---- Minute-watched ------------------------------------------------------------------------

QCoro::Task<> PlayerView::_player_MinutesWatched(int minutes)
{
    try {
        // Only a minute of the channel's own live stream, watched by a signed-in viewer, counts:
        // not a recorded video of the channel, nor a hosted stream.
        if (!_channel || !_channel->Stream || !Global::IsAuthed() || !_player || !_spadeUrl || !MainPage::User)
            co_return;
        const auto playing = _player->Stream();
        // The player may have kept another stream while the page changed channel, so the ids are
        // compared and not just the presence of a stream.
        if (_player->Video() || !playing || playing->Id != _channel->Stream->Id)
            co_return;
        // Both are dereferenced below, so a minute that comes before they are known is skipped.
        if (!_player->ChannelToken() || !_player->ManifestInfo())
            co_return;
        MinuteWatchedInputs inputs;
        inputs.Minutes = minutes;
        inputs.AppSessionId = App::SessionId;
        inputs.PlaySessionId = _playSessionId;
        inputs.DeviceId = CorvaneApi::HttpHelper::GetDeviceId();
        inputs.Channel = _channel;
        inputs.Host = _showHosting ? _host : nullptr;
        inputs.Manifest = *_player->ManifestInfo();
        // The token's text is JSON. If it cannot be parsed, the exception ends in the catch below
        // and this minute goes unreported.
        inputs.Token = CorvaneApi::Json::Parse<CorvaneApi::GplData::Models::CToken>(
            _player->ChannelToken()->token.toStdString());
        inputs.User = *MainPage::User;
        inputs.IsFollowing = _followBtn->isChecked();
        inputs.Viewport = window()->size();
        inputs.UnixSeconds = QDateTime::currentSecsSinceEpoch();
        co_await Channels::LogMinuteWatch(*_spadeUrl, BuildMinuteWatched(inputs));
    } catch (...) {
        // That minute is not reported; nothing is retried.
    }
}

} // namespace Corvane
