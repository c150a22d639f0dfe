/*
 * Builds the window's shell: a title bar, a side pane, and a content area where the page frame,
 * the player and the clip player overlap. Three mode flags, the pane state and the width class are
 * stored separately, and ApplyStates turns them together into what is visible, so a setter stores
 * its value first and then calls it. Page changes go through the frame, whose Navigated event
 * trims the back stack, closes open panels and updates the back button. Exceptions caught in the
 * handlers are dropped, which leaves the steps before them in effect.
 */
#include "MainPage.h"

#include "UC/FullAds.h"

#include "ApplicationView.h"
#include "BackgroundExecutionManager.h"
#include "BackgroundTaskBuilder.h"
#include "BackgroundTaskRegistration.h"
#include "Data/Global.h"
#include "Data/ThemeManager.h"
#include "DispatcherTimer.h"
#include "Frame.h"
#include "Helpers/CommonHelper.h"
#include "Helpers/RefreshHelper.h"
#include "IconTheme.h"
#include "ImageEx.h"
#include "SystemNavigationManager.h"
#include "UserControls/AccountManagerUC.h"
#include "UserControls/NotificationUC.h"
#include "UserControls/Players/ClipPlayer.h"
#include "UserControls/Players/PlayerUC.h"
#include "UserControls/SearchBox.h"
#include "UserControls/TabMenu.h"
#include "UserControls/WhisperUC.h"
#include "ViewModels/SearchSuggestionVM.h"
#include "Views/PlayerView.h"
#include "Views/ShellPages.h"
#include "napis/Authentications.h"
#include "napis/PubSub.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace Corvane {

namespace {

// Window widths below which the narrow layouts apply.
constexpr int WideFrom = 1008;
constexpr int AdaptState1From = 641;
constexpr int PaneOpenWidth = 260;
constexpr int PaneCompactWidth = 56;
constexpr std::chrono::milliseconds MiniPlayerKeyDelay { 100 };
constexpr int RefreshTurnMs = 1000;
constexpr int UserLogoSize = 24;

// A channel login: what a launch or a toast may name.
bool IsChannelLogin(const QString& text)
{
    static const QRegularExpression login(QStringLiteral("^[A-Za-z0-9_]{1,25}$"));
    return login.match(text).hasMatch();
}

// The plain format matters for names that come from the service: a QLabel left on its default
// detects rich text by itself and would render it.
QLabel* PlainLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A glyph button of the title-bar row: the theme's icon, its text as tool tip and name.
QToolButton* ToolButton(QWidget* parent, const QString& name, const QString& iconName, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    Platform::IconTheme::SetGlyph(button, iconName, text);
    button->setAutoRaise(true);
    return button;
}

// The refresh icon turned by `angle` degrees.
QIcon RefreshIcon(double angle)
{
    // At angle zero the theme's own icon is returned, so the resting button keeps every size the
    // theme offers. Other angles are painted into a 20 by 20 pixmap.
    constexpr int size = 20;
    if (angle == 0)
        return QIcon::fromTheme(QStringLiteral("view-refresh"));
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // QPainter rotates about its origin, so the origin goes to the centre (10, 10) for the turn
    // and back again for the drawing; without this the icon would swing round its top left corner.
    painter.translate(size / 2.0, size / 2.0);
    painter.rotate(angle);
    painter.translate(-size / 2.0, -size / 2.0);
    painter.drawPixmap(0, 0, QIcon::fromTheme(QStringLiteral("view-refresh")).pixmap(size, size));
    return QIcon(pixmap);
}

// A count badge beside a button: a border holding the count.
QFrame* Badge(QWidget* parent, const QString& name, QLabel** text, const QString& textName)
{
    auto* border = new QFrame(parent);
    border->setObjectName(name);
    // The selector names this one frame, so the label inside does not get the background and
    // rounding too. The name must therefore be usable as a style sheet id.
    border->setStyleSheet(QStringLiteral("#%1 { background: palette(highlight); border-radius: 7px; }").arg(name));
    auto* layout = new QHBoxLayout(border);
    layout->setContentsMargins(4, 0, 4, 0);
    *text = PlainLabel(border, textName);
    layout->addWidget(*text);
    border->hide();
    return border;
}

// A panel that opens under its button and closes when the viewer clicks elsewhere.
QFrame* Flyout(QToolButton* button, QWidget* panel)
{
    // The button is the popup's parent, so the panel is deleted together with the button.
    // Qt::Popup makes it a window of its own that closes on a click outside it.
    auto* popup = new QFrame(button, Qt::Popup);
    popup->setObjectName(QStringLiteral("Flyout"));
    popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    panel->setParent(popup);
    layout->addWidget(panel);
    QObject::connect(button, &QToolButton::clicked, popup, [button, popup] {
        // The size must be settled before the move, since the position uses the popup's width. The
        // right edges line up: a 40 pixel button with a 300 pixel popup puts the popup 260 pixels
        // left of the button's left edge.
        popup->adjustSize();
        popup->move(button->mapToGlobal(QPoint(button->width() - popup->width(), button->height())));
        popup->show();
    });
    return popup;
}

} // namespace

// The order matters. BuildLayout creates the widgets that the later steps connect and configure,
// and the timers and the frame shortcut exist before the signals that lead to them are connected.
// The first exception skips all later steps, so a step placed further down is the first to be
// lost.
MainPage::MainPage()
{
    setObjectName(QStringLiteral("MainPage"));
    try {
        BuildLayout();
        ClipPlayer = _clipUC;

        // Only set up here and not started, unlike the side list timer below, which runs from the
        // start whether or not anyone is signed in.
        _setSessionTimer = new Platform::DispatcherTimer(this);
        _setSessionTimer->setObjectName(QStringLiteral("SetSessionTimer"));
        _setSessionTimer->SetInterval(DefaultHeartbeat);
        // One heartbeat handler for the page's whole life: a sign-in only re-arms the timer.
        connect(_setSessionTimer, &Platform::DispatcherTimer::Tick, this, [this] { SetSessionTimer_Tick(); });

        _updatePanelTimer = new Platform::DispatcherTimer(this);
        _updatePanelTimer->setObjectName(QStringLiteral("UpdatePanelTimer"));
        _updatePanelTimer->SetInterval(SideListRefresh);
        connect(_updatePanelTimer, &Platform::DispatcherTimer::Tick, this, [this] { UpdatePanelTimer_Tick(); });
        _updatePanelTimer->Start();

        connect(&Platform::SystemNavigationManager::GetForCurrentView(),
            &Platform::SystemNavigationManager::BackRequested, this, [this](Platform::BackRequestedEventArgs& e) {
                // A request another handler has already taken is left alone. Otherwise the result
                // of BackRequested decides whether it counts as handled, so false leaves it open
                // to others.
                if (!e.Handled)
                    e.Handled = BackRequested();
            });
        connect(&Platform::SystemNavigationManager::GetForCurrentView(),
            &Platform::SystemNavigationManager::BackButtonVisibilityChanged, this, &MainPage::UpdateBackButton);

        // These are set only once the layout has been built without an exception; NavigatedTo
        // tests MFrame before it uses it.
        MFrame = _mainFrame;
        Player = _playerBorder;
        _accountPanel = _accontUc;
        // The loader is shared by the program, so this also runs for pictures that other panels
        // asked for.
        connect(&Platform::ImageEx::Shared(), &Platform::ImageEx::Loaded, this, &MainPage::ShowPictures);
        connect(_playerBorder, &PlayerUC::PiPModeChanged, this, &MainPage::SetPip);

        auto& view = Platform::ApplicationView::GetForCurrentView();
        const Platform::Insets insets = view.TitleBarInsets();
        // The insets are read once, here; they keep the row's own buttons clear of the space at
        // both ends of the title bar.
        _leftPaddingColumn->setFixedWidth(insets.Left);
        _rightPaddingColumn->setFixedWidth(insets.Right);

        // The flag is ignored: signing in and signing out both run the same reload, which has to
        // find out the current state itself.
        connect(&CorvaneApi::napis::Authentications::Events(), &CorvaneApi::napis::AuthenticationsEvents::AuthChanged,
            this, [this](bool) { UpdateAuthData(); });

        connect(_sb, &SearchBox::Unfocused, this, &MainPage::SB_Unfocused);
        // This also runs ApplyStates and ShowSideItems, so the title bar, the pane and its lists
        // must exist by now.
        SetIsPaneOpen(true);
        connect(_mainFrame, &Platform::Frame::Navigated, this, &MainPage::MainFrame_Navigated);
        connect(&PlayerView::Events(), &PlayerViewEvents::TheaterModeChanged, this, &MainPage::SetTheater);
        connect(&Global::Events(), &Global::PCTheaterModeChanged, this, &MainPage::SetPCTheater);
        // A follow made on a page shows in the side pane at once, not at the next refresh.
        connect(&Global::Events(), &Global::FollowsChanged, this, [this] { UpdatePanelTimer_Tick(); });
        connect(&view, &Platform::ApplicationView::Activated, this, [this](bool active) { Window_Activated(active); });

        ThemeManager::UpdateTheme(ThemeManager::CurrentTheme());
        RegisterBackgroundTask();
        connect(&view, &Platform::ApplicationView::Consolidated, this, [] { QCoreApplication::exit(0); });
    } catch (...) {
        // A step that fails leaves the page with what was set up before it.
    }
}

MainPage::~MainPage()
{
    // A load still on its way stops at its next step.
    ++_authGeneration;
    ClosePubSub();
}

CorvaneApi::napis::PubSub* MainPage::TwitchPubSub()
{
    return _pubSub;
}

// ---- Layout --------------------------------------------------------------------------------

void MainPage::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The title bar has to be built before the pane, because BuildPane copies the menu's items
    // into its own list.
    layout->addWidget(BuildTitleBar());

    _sv = new QWidget(this);
    _sv->setObjectName(QStringLiteral("SV"));
    auto* split = new QHBoxLayout(_sv);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(0);
    split->addWidget(BuildPane());

    _content = new QWidget(_sv);
    _content->setObjectName(QStringLiteral("ContentArea"));
    // The content area has no layout of its own. The filter sees its resizes and passes them to
    // LayOutContent.
    _content->installEventFilter(this);
    split->addWidget(_content, 1);
    layout->addWidget(_sv, 1);

    // All three are siblings in the same area, and Qt stacks later children above earlier ones:
    // the player lies over the pages and the clip player over both. Changing the order of creation
    // changes what covers what.
    _mainFrame = new Platform::Frame(_content);
    _mainFrame->setObjectName(QStringLiteral("MainFrame"));
    _playerBorder = new PlayerUC(_content);
    _playerBorder->hide();
    _playerBorder->installEventFilter(this);
    // The name is qualified because the page's member ClipPlayer hides the class of the same name
    // in here.
    _clipUC = new Corvane::ClipPlayer(_content);
}

QWidget* MainPage::BuildTitleBar()
{
    _appTitleBar = new QWidget(this);
    _appTitleBar->setObjectName(QStringLiteral("AppTitleBar"));
    auto* bar = new QHBoxLayout(_appTitleBar);
    bar->setContentsMargins(4, 2, 4, 2);

    _leftPaddingColumn = new QWidget(_appTitleBar);
    _leftPaddingColumn->setObjectName(QStringLiteral("LeftPaddingColumn"));
    bar->addWidget(_leftPaddingColumn);

    // Drawn while there is a page to go back to; a click is the same back request as Alt+Left.
    _backBtn = ToolButton(_appTitleBar, QStringLiteral("BackBtn"), QStringLiteral("go-previous"), tr("Back"));
    _backBtn->hide();
    connect(_backBtn, &QToolButton::clicked, this, [] { Platform::SystemNavigationManager::GetForCurrentView().RequestBack(); });
    bar->addWidget(_backBtn);

    _paneBtn = ToolButton(_appTitleBar, QStringLiteral("PaneBtn"), QStringLiteral("open-menu"), tr("Side pane"));
    connect(_paneBtn, &QToolButton::clicked, this, [this] { SetIsPaneOpen(!IsPaneOpen()); });
    bar->addWidget(_paneBtn);

    _menuLV = new TabMenu(_appTitleBar);
    _menuLV->setObjectName(QStringLiteral("MenuLV"));
    // The order is a contract: MenuLV_SelectionChanged maps index 0, 1 and 2 to pages, and the
    // pane's list repeats the same rows.
    _menuLV->SetItems({ tr("Discover"), tr("Following"), tr("Browse") });
    _menuLV->SetAccentIndicator(true);
    connect(_menuLV, &TabMenu::SelectionChanged, this, &MainPage::MenuLV_SelectionChanged);
    bar->addWidget(_menuLV, 1);

    _sb = new SearchBox(_appTitleBar);
    _sb->setObjectName(QStringLiteral("SB"));
    _sb->SetPlackeholderText(tr("Search"));
    _sb->setMaximumWidth(360);
    _sb->SetSelector([](const QVariant& item) {
        // An item that is no search suggestion gives a null pointer here, and so an empty text
        // instead of a crash.
        const auto suggestion = std::dynamic_pointer_cast<SearchSuggestionVM>(item.value<ItemPtr>());
        return suggestion ? suggestion->Text() : QString();
    });
    // A channel shows its picture and verified mark, a category its box art.
    _sb->SetPictureSelector([](const QVariant& item) {
        const auto suggestion = std::dynamic_pointer_cast<SearchSuggestionVM>(item.value<ItemPtr>());
        // Each link of the chain can be null, so all are tested before the content is read. An
        // empty entry means a row without a picture.
        if (!suggestion || !suggestion->Data || !suggestion->Data->Content)
            return SearchBox::EntryPicture {};
        const auto& content = *suggestion->Data->Content;
        // The type name decides which address is used. A channel whose verified flag is absent
        // counts as not verified.
        if (content.Typename == QLatin1String("SearchSuggestionChannel"))
            return SearchBox::EntryPicture { QUrl(content.ProfileImageUrl), QSize(28, 28), content.IsVerified.value_or(false) };
        if (content.Typename == QLatin1String("SearchSuggestionCategory"))
            return SearchBox::EntryPicture { QUrl(content.BoxArtUrl), QSize(24, 32), false };
        return SearchBox::EntryPicture {};
    });
    connect(_sb, &SearchBox::TextChanged, this, [this](const QString& text) { SB_TextChanged(text); });
    connect(_sb, &SearchBox::Submited, this, &MainPage::SB_Submited);
    bar->addWidget(_sb, 1);

    _searchBtn = ToolButton(_appTitleBar, QStringLiteral("SearchBtn"), QStringLiteral("edit-find"), tr("Search"));
    _searchBtn->hide();
    connect(_searchBtn, &QToolButton::clicked, this, &MainPage::SearchBtn_Click);
    bar->addWidget(_searchBtn);

    _refreshBtn = ToolButton(_appTitleBar, QStringLiteral("RefreshBtn"), QStringLiteral("view-refresh"), tr("Refresh"));
    // The refresh icon turns while the page that reloads runs this animation.
    _refreshSB = new QVariantAnimation(_refreshBtn);
    _refreshSB->setObjectName(QStringLiteral("RefreshSB"));
    _refreshSB->setStartValue(0.0);
    _refreshSB->setEndValue(360.0);
    _refreshSB->setDuration(RefreshTurnMs);
    // Minus one loops without end, so the icon turns until someone stops the animation, however
    // long the reload takes.
    _refreshSB->setLoopCount(-1);
    connect(_refreshSB, &QVariantAnimation::valueChanged, _refreshBtn,
        [this](const QVariant& angle) { _refreshBtn->setIcon(RefreshIcon(angle.toDouble())); });
    // Stopping can happen at any angle, for example at 137 degrees, so the upright icon is put
    // back here.
    connect(_refreshSB, &QAbstractAnimation::stateChanged, _refreshBtn, [this](QAbstractAnimation::State state) {
        if (state == QAbstractAnimation::Stopped)
            _refreshBtn->setIcon(RefreshIcon(0));
    });
    // The click only asks for a reload and hands over the animation; it does not start the turning
    // itself.
    connect(_refreshBtn, &QToolButton::clicked, this, [this] { RefreshHelper::RequestRefresh(_refreshSB); });
    bar->addWidget(_refreshBtn);

    _authBtns = new QWidget(_appTitleBar);
    _authBtns->setObjectName(QStringLiteral("AuthBtns"));
    auto* auth = new QHBoxLayout(_authBtns);
    auth->setContentsMargins(0, 0, 0, 0);
    auto* whisperBtn = ToolButton(_authBtns, QStringLiteral("WhisperBtn"), QStringLiteral("mail-unread"), tr("Whispers"));
    // Created without a parent, since Flyout moves it into its popup, which then owns it. The same
    // holds for the notification and account panels below.
    _whispersControl = new WhisperUC;
    _whispersControl->setObjectName(QStringLiteral("WhispersControl"));
    Flyout(whisperBtn, _whispersControl);
    connect(_whispersControl, &WhisperUC::UnreadCountChanged, this, &MainPage::WhispersControl_UnreadCountChanged);
    auth->addWidget(whisperBtn);
    _unreadCountBorder =
        Badge(_authBtns, QStringLiteral("UnreadCountBorder"), &_unreadText, QStringLiteral("UnreadText"));
    auth->addWidget(_unreadCountBorder);
    auto* notiBtn = ToolButton(_authBtns, QStringLiteral("NotiBtn"), QStringLiteral("preferences-system-notifications"), tr("Notifications"));
    _notiUC = new NotificationUC;
    _notiUC->setObjectName(QStringLiteral("NotiUC"));
    Flyout(notiBtn, _notiUC);
    auth->addWidget(notiBtn);
    _notiUnreadCountBorder =
        Badge(_authBtns, QStringLiteral("NotiUnreadCountBorder"), &_notiUnreadText, QStringLiteral("NotiUnreadText"));
    auth->addWidget(_notiUnreadCountBorder);
    _authBtns->hide();
    bar->addWidget(_authBtns);

    _accBtn = ToolButton(_appTitleBar, QStringLiteral("AccBtn"), QStringLiteral("avatar-default"), tr("Account"));
    // A layout on the button itself places the picture and the status dot inside it. Both stay
    // hidden until there is something to show.
    auto* account = new QHBoxLayout(_accBtn);
    account->setContentsMargins(4, 0, 4, 0);
    _userLogoImg = PlainLabel(_accBtn, QStringLiteral("UserLogoImg"));
    _userLogoImg->setFixedSize(UserLogoSize, UserLogoSize);
    _userLogoImg->hide();
    account->addWidget(_userLogoImg);
    _statusIcon = PlainLabel(_accBtn, QStringLiteral("StatusIcon"));
    _statusIcon->setText(QStringLiteral("●"));
    _statusIcon->hide();
    account->addWidget(_statusIcon);
    _accBtn->setMinimumWidth(48);
    _accontUc = new AccountManagerUC;
    _accontUc->setObjectName(QStringLiteral("AccontUc"));
    Flyout(_accBtn, _accontUc);
    connect(_accontUc, &AccountManagerUC::OnlineStatusChanged, this, &MainPage::AccontUc_OnlineStatusChanged);
    bar->addWidget(_accBtn);

    _rightPaddingColumn = new QWidget(_appTitleBar);
    _rightPaddingColumn->setObjectName(QStringLiteral("RightPaddingColumn"));
    bar->addWidget(_rightPaddingColumn);
    return _appTitleBar;
}

QWidget* MainPage::BuildPane()
{
    _pane = new QWidget(this);
    _pane->setObjectName(QStringLiteral("Pane"));
    auto* pane = new QVBoxLayout(_pane);
    pane->setContentsMargins(0, 0, 0, 0);

    _moreLV = new QListWidget(_pane);
    _moreLV->setObjectName(QStringLiteral("MoreLV"));
    _moreLV->addItems(_menuLV->Items());
    // The list is exactly as tall as its rows: three rows of 20 pixels and a frame of 1 give 62.
    // The items must be added first, because the height hint of row 0 needs a row.
    _moreLV->setFixedHeight(_moreLV->sizeHintForRow(0) * _moreLV->count() + 2 * _moreLV->frameWidth());
    _moreLV->hide();
    connect(_moreLV, &QListWidget::currentRowChanged, this, &MainPage::MoreLV_SelectionChanged);
    pane->addWidget(_moreLV);

    const auto sideList = [this](const QString& name) {
        auto* list = new QListWidget(_pane);
        list->setObjectName(name);
        list->setFrameShape(QFrame::NoFrame);
        list->setIconSize(QSize(32, 32));
        list->setWordWrap(true);
        return list;
    };
    const auto panel = [this](const QString& name, const QString& header, QListWidget* list) {
        auto* box = new QWidget(_pane);
        box->setObjectName(name);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* title = PlainLabel(box, name + QStringLiteral("Header"));
        title->setText(header);
        layout->addWidget(title);
        // The list was created as a child of the pane; it now belongs to the box, so hiding the
        // box hides the header and the list together.
        list->setParent(box);
        layout->addWidget(list);
        return box;
    };

    _liveChannelLV = sideList(QStringLiteral("LiveChannelLV"));
    connect(_liveChannelLV, &QListWidget::itemClicked, this, &MainPage::LiveChannelLV_ItemClick);
    _followedPanel = panel(QStringLiteral("FollowedPanel"), tr("Followed channels"), _liveChannelLV);
    _followedPanel->hide();
    pane->addWidget(_followedPanel);

    _recmdChannelLV = sideList(QStringLiteral("RecmdChannelLV"));
    // Both channel lists share one click handler, so their items must carry their data in the same
    // form.
    connect(_recmdChannelLV, &QListWidget::itemClicked, this, &MainPage::LiveChannelLV_ItemClick);
    pane->addWidget(panel(QStringLiteral("RecommendedPanel"), tr("Recommended channels"), _recmdChannelLV));

    _onlineFriendsLV = sideList(QStringLiteral("OnlineFriendsLV"));
    _friendsPanel = panel(QStringLiteral("FriendsPanel"), tr("Online friends"), _onlineFriendsLV);
    _friendsPanel->hide();
    pane->addWidget(_friendsPanel);
    pane->addStretch();
    return _pane;
}

// Sizes the frame and the clip player to the full area. The player is left out, because in its
// small form it does not fill the area; PlayerView is asked to place it after a resize.
void MainPage::LayOutContent()
{
    _mainFrame->setGeometry(_content->rect());
    _clipUC->setGeometry(_content->rect());
}

// ---- Layout states -------------------------------------------------------------------------

void MainPage::ApplyStates()
{
    // The theater modes and the compact overlay leave the whole window to the player page.
    const bool chrome = _theaterState == TheaterModeStates::NormalMode
                        && _pcTheaterState == PCTheaterModeStates::PCNormalMode && _pipState == PipStates::NotPipMode;
    _appTitleBar->setVisible(chrome);
    // Above the narrowest state a closed pane stays visible as a strip of 56 pixels. In the
    // narrowest state it disappears when closed and takes 260 pixels when open.
    const bool paneShown = _paneState == PaneStates::PaneOpened || _adaptState != AdaptStates::AdaptState2;
    _pane->setVisible(chrome && paneShown);
    _pane->setFixedWidth(_paneState == PaneStates::PaneOpened ? PaneOpenWidth : PaneCompactWidth);
    _menuLV->setVisible(_adaptState != AdaptStates::AdaptState2);
    // In the narrowest state this list replaces the title bar menu, but only while the pane is
    // open; with the pane closed neither menu is visible.
    _moreLV->setVisible(_adaptState == AdaptStates::AdaptState2 && _paneState == PaneStates::PaneOpened);
}

void MainPage::SetAdaptState(AdaptStates state)
{
    // Resizing within one width class changes nothing, so a pane the viewer has opened or closed
    // stays so while the window goes from 900 to 800 pixels.
    if (state == _adaptState)
        return;
    _adaptState = state;
    const bool wide = state == AdaptStates::Wide;
    _sb->setVisible(wide);
    // The search button stands in for the search box, so exactly one of the two is switched on
    // here.
    _searchBtn->setVisible(!wide);
    _refreshBtn->show();
    _accBtn->show();
    // Entering the narrowest state closes the pane, and leaving it does not open it again. The new
    // state is already stored at this point, because SetIsPaneOpen applies the states too.
    if (state == AdaptStates::AdaptState2)
        SetIsPaneOpen(false);
    ApplyStates();
}

bool MainPage::IsPaneOpen() const
{
    return _paneState == PaneStates::PaneOpened;
}

void MainPage::SetIsPaneOpen(bool open)
{
    _paneState = open ? PaneStates::PaneOpened : PaneStates::PaneClosed;
    ApplyStates();
    // Runs on every call, even if the pane was already in that state, and after the new state is
    // stored.
    ShowSideItems();
}

// This flag is independent of the other two modes. Leaving theater mode brings the title bar back
// only if the player theater mode and the compact overlay are off as well.
void MainPage::SetTheater(bool on)
{
    try {
        _theaterState = on ? TheaterModeStates::TheaterMode : TheaterModeStates::NormalMode;
        ApplyStates();
    } catch (...) {
    }
}

void MainPage::SetPCTheater(bool on)
{
    try {
        _pcTheaterState = on ? PCTheaterModeStates::PCTheaterMode : PCTheaterModeStates::PCNormalMode;
        _requestedTheme = on ? PageTheme::Dark : PageTheme::Default;
        // The default theme is the application's: the page then inherits its palette again.
        setPalette(on ? ThemeManager::PaletteFor(ApplicationTheme::Dark) : QPalette());
        ApplyStates();
    } catch (...) {
    }
}

void MainPage::SetPip(bool on)
{
    try {
        _pipState = on ? PipStates::PipMode : PipStates::NotPipMode;
        ApplyStates();
    } catch (...) {
    }
}

void MainPage::resizeEvent(QResizeEvent* event)
{
    Platform::Page::resizeEvent(event);
    try {
        const int width = event->size().width();
        // Each bound belongs to the wider class: 1008 is Wide, 1007 and 641 are AdaptState1, and
        // 640 is AdaptState2. The tests run from wide to narrow, so the second needs no upper
        // bound.
        SetAdaptState(width >= WideFrom          ? AdaptStates::Wide
                      : width >= AdaptState1From ? AdaptStates::AdaptState1
                                                 : AdaptStates::AdaptState2);
    } catch (...) {
    }
}

bool MainPage::eventFilter(QObject* watched, QEvent* event)
{
    try {
        if (watched == _content && event->type() == QEvent::Resize) {
            // The frame gets its new size first, then a minimized player is placed again with the
            // new area in force.
            LayOutContent();
            // The mini player follows the window.
            if (PlayerView::PlayerState == PlayerVisibilityStates::Minmized && PlayerView::Self)
                PlayerView::Self->Minimize(false);
        } else if (watched == _playerBorder && event->type() == QEvent::MouseButtonRelease
                   && PlayerView::PlayerState == PlayerVisibilityStates::Minmized) {
            // The release of any mouse button counts, but only while the player is minimized; at
            // full size the event just passes through.
            OpenMiniPlayer();
        }
    } catch (...) {
    }
    // The filter only listens. The result comes from the base class, so the watched widgets still
    // receive their own resize and mouse events.
    return Platform::Page::eventFilter(watched, event);
}

// ---- Arrival, navigation and back ----------------------------------------------------------

void MainPage::OnNavigatedTo(const Platform::NavigationEventArgs& e)
{
    Platform::Page::OnNavigatedTo(e);
    NavigatedTo(e.Parameter);
}

// The parameter is taken by value because the coroutine goes on after OnNavigatedTo has returned,
// when a reference into its event arguments could be dangling.
QCoro::Task<> MainPage::NavigatedTo(QVariant parameter)
{
    // The page can be deleted while the coroutine waits. The guarded pointer then turns null, and
    // it must be tested before any member is touched.
    QPointer<MainPage> self(this);
    try {
        // The account state is loaded before the player opens, so a channel named at launch starts
        // with the sign-in already dealt with.
        co_await UpdateAuthData();
        if (!self)
            co_return;
        // Only a channel login opens the player: the argument comes from outside the program.
        const QString login = parameter.typeId() == QMetaType::QString ? parameter.toString() : QString();
        if (IsChannelLogin(login) && MFrame)
            MFrame->Navigate<PlayerView>(QVariant::fromValue(PlayerViewParameter { login, true, std::nullopt }));
        co_await CommonHelper::ShowReview();
    } catch (...) {
        // The page stays as it is.
    }
}

void MainPage::MainFrame_Navigated(const Platform::NavigationEventArgs& e)
{
    try {
        const Platform::PageType player = Platform::PageType::Of<PlayerView>();
        // Going from channel to channel therefore leaves one step back: after Browse, player,
        // player, the back button leads to Browse.
        if (e.SourcePageType == player) {
            // No player page stays behind the player page.
            _mainFrame->RemoveBackStackEntriesOf(player);
        } else if (ShellPages::Search.IsValid() && e.SourcePageType == ShellPages::Search) {
            // A third search in a row drops the earlier ones; a second keeps the first.
            if (_mainFrame->CountBackStackEntriesOf(ShellPages::Search) >= 2)
                _mainFrame->RemoveBackStackEntriesOf(ShellPages::Search);
        }
        // A panel whose button opened a page has done its part.
        for (QFrame* flyout : findChildren<QFrame*>(QStringLiteral("Flyout")))
            flyout->hide();
        // Comes after the trimming, since removing entries can leave nothing to go back to.
        UpdateBackButton();
    } catch (...) {
    }
}

void MainPage::UpdateBackButton()
{
    // Both conditions are needed: the system must want the button shown in the view, and the frame
    // must have an entry to return to.
    _backBtn->setVisible(Platform::SystemNavigationManager::GetForCurrentView().AppViewBackButtonVisible()
                         && _mainFrame->CanGoBack());
}

// The order sets the priority. A shown ad swallows the request without any effect, a full window
// player only leaves full window, and only then does the frame go back one page. False tells the
// caller that nothing was done; an exception ends the same way.
bool MainPage::BackRequested()
{
    try {
        if (Pellora::FullAds::AdShown)
            return true;
        if (_playerBorder->IsFullWindow()) {
            _playerBorder->SetIsFullWindow(false);
            return true;
        }
        if (_mainFrame->CanGoBack()) {
            _mainFrame->GoBack();
            return true;
        }
    } catch (...) {
    }
    return false;
}

void MainPage::CoreWindow_KeyDown(int virtualKey)
{
    try {
        // In full window the keys belong to the player, so the search box cannot take the focus
        // unseen behind it.
        if (_playerBorder->IsFullWindow())
            return;
        if (virtualKey == GamepadY)
            _sb->Focus();
        else if (virtualKey == GamepadView && PlayerView::PlayerState == PlayerVisibilityStates::Minmized)
            QTimer::singleShot(MiniPlayerKeyDelay, this, [this] { OpenMiniPlayer(); });
    } catch (...) {
    }
}

// Navigation comes first, and Self is read only after it, because the player page may be created
// by that very call. Callers do not wait for the result, so exceptions are caught here.
QCoro::Task<> MainPage::OpenMiniPlayer()
{
    try {
        _mainFrame->Navigate<PlayerView>();
        if (PlayerView::Self)
            co_await PlayerView::Self->Maximize(false);
    } catch (...) {
    }
}

void MainPage::MenuLV_SelectionChanged()
{
    try {
        // Read once, so the list and the page lookup below work with the same index even if
        // setting the row triggers further signals.
        const int index = _menuLV->SelectedIndex();
        // Compared first, so the two menus do not set each other back and forth.
        if (_moreLV->currentRow() != index)
            _moreLV->setCurrentRow(index);
        // An index outside 0 to 2, such as -1 for no selection, gives an invalid page type, and
        // then no navigation takes place.
        const Platform::PageType page = index == 0   ? ShellPages::Discover
                                        : index == 1 ? ShellPages::Following
                                        : index == 2 ? ShellPages::Browser
                                                     : Platform::PageType {};
        // Selecting the entry of the page already shown does not navigate, which would reload it
        // and add a second entry to the back stack.
        if (page.IsValid() && !(_mainFrame->SourcePageType() == page))
            _mainFrame->Navigate(page);
    } catch (...) {
    }
}

void MainPage::MoreLV_SelectionChanged()
{
    try {
        // The pane's list never navigates itself. It passes its row to the title bar menu, whose
        // selection handler opens the page.
        _menuLV->SetSelectedIndex(_moreLV->currentRow());
    } catch (...) {
    }
}

// ---- Badges --------------------------------------------------------------------------------

void MainPage::WhispersControl_UnreadCountChanged(qint64 count)
{
    if (count <= 0) {
        _unreadCountBorder->hide();
        return;
    }
    _unreadCountBorder->show();
    // The badge is capped to two digits: 99 and 150 both show as 99.
    _unreadText->setText(count > 99 ? QStringLiteral("99") : QString::number(count));
}

void MainPage::ShowNotificationCount(qint64 count)
{
    if (count <= 0) {
        _notiUnreadCountBorder->hide();
        return;
    }
    _notiUnreadCountBorder->show();
    // Unlike the whisper badge, this one shows the full number, so 150 widens it to three digits.
    _notiUnreadText->setText(QString::number(count));
}

// ---- Background task -----------------------------------------------------------------------

QCoro::Task<> MainPage::RegisterBackgroundTask()
{
    using namespace Platform;
    try {
        // The constructor starts this coroutine without waiting, so the page can be in use before
        // the answer arrives. Nothing after this line touches the page's members.
        const BackgroundAccessStatus access = co_await BackgroundExecutionManager::RequestAccessAsync();
        // Any other answer ends here quietly, before a builder is set up or an existing
        // registration is looked at.
        if (access != BackgroundAccessStatus::AlwaysAllowed
            && access != BackgroundAccessStatus::AllowedSubjectToSystemPolicy)
            co_return;
        BackgroundTaskBuilder builder;
        builder.Name = BackgroundTaskName;
        builder.TaskEntryPoint = QStringLiteral("Corvane.BackgroundTask.LiveTileTask");
        builder.SetTrigger(TimeTrigger { 15, false });
        builder.AddCondition(SystemConditionType::InternetAvailable);
        // Units left by a program installed elsewhere (or an older one) are written anew.
        if (BackgroundTaskRegistration::AllTasks().contains(BackgroundTaskName) && builder.IsRegistered())
            co_return;
        // Reached when the name is not registered yet, or when it is but the builder does not
        // recognise the registration as its own.
        builder.Register();
    } catch (...) {
        // Without background access the live tile and toasts are simply not refreshed.
    }
}

} // namespace Corvane
