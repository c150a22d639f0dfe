/*
 * Builds the chat panel and switches it between live chat and replay, active and paused, normal,
 * theater and full screen. The live client and the replay manager both hand their events to
 * Enqueue, marked with their source. UpdateClients derives from the mode flags which of the two
 * may take messages, so a change of those flags has to be followed by a call to it. The widgets
 * are built once in the constructor; later calls only show, hide or move them, and the chosen
 * states are also kept as properties of the panel.
 */
#include "UserControls/Chat/LiveChat.h"

#include "ApiHelpers.h"
#include "App.h"
#include "Data/Global.h"
#include "LiveChat/LiveChatIRC.h"
#include "LiveChat/ReChatManager.h"
#include "MainPage.h"
#include "Settings.h"
#include "UserControls/Chat/ChatListView.h"
#include "UserControls/Chat/ChatSuggestBox.h"
#include "UserControls/Players/PlayerUC.h"
#include "UserControls/StatusWidgets.h"
#include "IconTheme.h"
#include "MediaPlayer.h"
#include "napis/Authentications.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace Corvane {

namespace {

using CorvaneApi::LiveChat::LiveChatIRC;
using CorvaneApi::LiveChat::ReChatManager;
using Shared::Settings;

QToolButton* Button(QWidget* parent, const QString& name, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    return button;
}

// A popup is a window of its own that closes on a click outside it, yet the parent still owns and
// deletes it. The layout is created here because callers add their content through layout().
QFrame* Flyout(QWidget* parent, const QString& name)
{
    auto* flyout = new QFrame(parent, Qt::Popup);
    flyout->setObjectName(name);
    flyout->setFrameShape(QFrame::StyledPanel);
    new QVBoxLayout(flyout);
    return flyout;
}

// Reads the stored setting once, at creation, and takes a missing one as off. It saves nothing;
// the caller connects the click to a handler.
QCheckBox* SettingBox(QWidget* parent, const QString& name, const QString& text, const QString& key)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setChecked(Settings::GetValueAs<bool>(key).value_or(false));
    return box;
}

} // namespace

const std::array<QString, 15> LiveChat::colors {
    QStringLiteral("#FF0000"), QStringLiteral("#0000FF"), QStringLiteral("#008000"), QStringLiteral("#B22222"),
    QStringLiteral("#FF7F50"), QStringLiteral("#9ACD32"), QStringLiteral("#FF4500"), QStringLiteral("#2E8B57"),
    QStringLiteral("#DAA520"), QStringLiteral("#D2691E"), QStringLiteral("#5F9EA0"), QStringLiteral("#1E90FF"),
    QStringLiteral("#FF69B4"), QStringLiteral("#8A2BE2"), QStringLiteral("#00FF7F"),
};

// The order matters: the model, both clients and the child widgets must exist before the signals
// are connected and before the closing calls set the first state, because those calls use them
// without a null check. The pattern takes the name being typed at the end of the text: "hi @an"
// captures "an", while "mail@an" does not match.
LiveChat::LiveChat(QWidget* parent)
    : QWidget(parent)
    // The at sign must follow a non-word character or start the text; \B and \S in their
    // Unicode meanings, as the names themselves may be in any script.
    , _userPartten(QStringLiteral("^.*\\B@([\\S]*)$"), QRegularExpression::UseUnicodePropertiesOption)
{
    setObjectName(QStringLiteral("LiveChat"));
    _msgs = new ChatItemsModel(this);
    _liveChatIrc = new LiveChatIRC(this);
    _rechatManager = new ReChatManager(Shared::ApiHelpers::ClientID().value_or(QString()), this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(BuildHeader());
    _pr = StatusWidgets::NewBusyBar(this, QStringLiteral("PR"));
    root->addWidget(_pr);
    _chatLV = new ChatListView(this);
    _chatLV->setObjectName(QStringLiteral("ChatLV"));
    root->addWidget(_chatLV, 1);
    _statusTB = StatusWidgets::NewStatusLine(this);
    _statusTB->setObjectName(QStringLiteral("StatusTB"));
    root->addWidget(_statusTB);
    root->addWidget(BuildBottom());

    ApplyDeviceInsets();

    // Using this as the context ends the connection with the panel, so no signal reaches a
    // destroyed one. The task that the handler returns is not awaited.
    connect(&CorvaneApi::napis::Authentications::Events(), &CorvaneApi::napis::AuthenticationsEvents::AuthChanged,
        this, [this](bool signedIn) { Authentication_AuthChanged(signedIn); });
    connect(_liveChatIrc, &LiveChatIRC::MsgReceived, this,
        [this](const CorvaneApi::LiveChat::ChatEvent& e) { Enqueue(Source::Live, e); });
    // There may be no player yet when the panel is built; the replay manager is then given none
    // here.
    if (MainPage::Player && MainPage::Player->MediaPlayer())
        _rechatManager->MediaPlayer(MainPage::Player->MediaPlayer());
    connect(_rechatManager, &ReChatManager::MsgReceived, this,
        [this](const CorvaneApi::LiveChat::ChatEvent& e) { Enqueue(Source::Replay, e); });
    // A seek passes through the same Enqueue as the messages, with an empty event, as its source
    // alone tells what it is.
    connect(_rechatManager, &ReChatManager::SeekRequested, this, [this] { Enqueue(Source::Seek, {}); });

    // From here on the panel gets its starting state: model attached, sign-in line right, no
    // theater or full screen mode, live chat.
    UpdateLV(true);
    UpdateAUth();
    GoToState("TheaterModeStates", QStringLiteral("NoTheaterMode"));
    GoToState("FullscreenStates", QStringLiteral("Normal"));
    SetIsRechat(false);
}

LiveChat::~LiveChat()
{
    // A load still on its way stops at its next step.
    ++_loadGeneration;
}

// ---- Layout ---------------------------------------------------------------------------------

QWidget* LiveChat::BuildHeader()
{
    _header = new QWidget(this);
    _header->setObjectName(QStringLiteral("Header"));
    auto* bar = new QHBoxLayout(_header);
    bar->setContentsMargins(8, 4, 8, 4);
    _chatTitle = new QLabel(tr("Chat"), _header);
    _chatTitle->setObjectName(QStringLiteral("ChatTitle"));
    bar->addWidget(_chatTitle, 1);
    bar->addWidget(BuildPoints(_header));
    // Stays hidden outside full screen. It is checkable, and SetFullScreenMode reads the checked
    // state to decide whether the reply panel is shown.
    _showReplyPanelBt = Button(_header, QStringLiteral("ShowReplyPanelBt"), tr("Reply"));
    _showReplyPanelBt->setCheckable(true);
    _showReplyPanelBt->hide();
    connect(_showReplyPanelBt, &QToolButton::clicked, this, &LiveChat::ShowReplyPanelBt_Click);
    bar->addWidget(_showReplyPanelBt);
    return _header;
}

// Stacks the sign-in line over the reply panel. The reply panel holds both the text box and the
// row of buttons, so hiding it in full screen removes them together.
QWidget* LiveChat::BuildBottom()
{
    _bottom = new QWidget(this);
    _bottom->setObjectName(QStringLiteral("Bottom"));
    auto* column = new QVBoxLayout(_bottom);
    column->setContentsMargins(8, 4, 8, 8);

    _signInBorder = new QLabel(tr("Sign in to chat."), _bottom);
    _signInBorder->setObjectName(QStringLiteral("SignInBorder"));
    column->addWidget(_signInBorder);

    _replyPanel = new QWidget(_bottom);
    _replyPanel->setObjectName(QStringLiteral("ReplyPanel"));
    auto* reply = new QVBoxLayout(_replyPanel);
    reply->setContentsMargins(0, 0, 0, 0);
    _sendTB = new ChatSuggestBox(_replyPanel);
    _sendTB->setObjectName(QStringLiteral("SendTB"));
    _sendTB->SetPlaceholderText(tr("Send a message..."));
    connect(_sendTB, &ChatSuggestBox::QuerySubmitted, this,
        [this](const QString& text, const QVariant& chosen) { SendTB_QuerySubmitted(text, chosen); });
    connect(_sendTB, &ChatSuggestBox::TextChanged, this, &LiveChat::SendTB_TextChanged);
    connect(_sendTB, &ChatSuggestBox::SuggestionChosen, this, &LiveChat::SendTB_SuggestionChosen);
    reply->addWidget(_sendTB);

    _chatUCGrid = new QWidget(_replyPanel);
    _chatUCGrid->setObjectName(QStringLiteral("ChatUCGrid"));
    // The row's resize events reach eventFilter this way, which lets the buttons fold away without
    // a widget class of their own.
    _chatUCGrid->installEventFilter(this);
    auto* grid = new QHBoxLayout(_chatUCGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    // The buttons share one panel, so ChatUCGrid_SizeChanged can move them between this row and
    // the "More" popup as a whole.
    _chatControlsPanel = new QWidget(_chatUCGrid);
    _chatControlsPanel->setObjectName(QStringLiteral("ChatControlsPanel"));
    auto* controls = new QHBoxLayout(_chatControlsPanel);
    controls->setContentsMargins(0, 0, 0, 0);
    BuildPickers(_chatControlsPanel, controls);
    _rulesBtn = Button(_chatControlsPanel, QStringLiteral("RulesBtn"), tr("Rules"));
    // The cast is right only as long as BuildRulesFlyout returns the QFrame that Flyout made; the
    // same goes for the settings popup below.
    _rulesFlyout = static_cast<QFrame*>(BuildRulesFlyout());
    connect(_rulesBtn, &QToolButton::clicked, this, [this] { ShowFlyout(_rulesFlyout, _rulesBtn); });
    controls->addWidget(_rulesBtn);
    _settingsBtn = Button(_chatControlsPanel, QStringLiteral("SettingsBtn"), tr("Settings"));
    _settingsFlyout = static_cast<QFrame*>(BuildSettingsFlyout());
    connect(_settingsBtn, &QToolButton::clicked, this, [this] { ShowFlyout(_settingsFlyout, _settingsBtn); });
    controls->addWidget(_settingsBtn);
    // First in the row, before the stretch and the "More" button. ChatUCGrid_SizeChanged puts the
    // panel back at this index 0.
    grid->addWidget(_chatControlsPanel);
    grid->addStretch(1);
    _moreBtn = Button(_chatUCGrid, QStringLiteral("MoreBtn"), tr("More"));
    Platform::IconTheme::SetGlyph(_moreBtn, QStringLiteral("view-more"), tr("More"));
    _moreBtn->hide();
    _moreFlyout = Flyout(this, QStringLiteral("MoreFlyout"));
    connect(_moreBtn, &QToolButton::clicked, this, [this] { ShowFlyout(_moreFlyout, _moreBtn); });
    grid->addWidget(_moreBtn);
    reply->addWidget(_chatUCGrid);
    column->addWidget(_replyPanel);
    return _bottom;
}

// Creates the rule list and the delay label with a placeholder value; ShowChatProperties fills
// both once the properties are there.
QWidget* LiveChat::BuildRulesFlyout()
{
    QFrame* flyout = Flyout(this, QStringLiteral("RulesFlyout"));
    _rulesLV = new QListWidget(flyout);
    _rulesLV->setObjectName(QStringLiteral("RulesLV"));
    _rulesLV->setWordWrap(true);
    flyout->layout()->addWidget(_rulesLV);
    auto* delay = new QWidget(flyout);
    auto* row = new QHBoxLayout(delay);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(tr("Chat delay:"), delay));
    _delayTB = new QLabel(QStringLiteral("0s"), delay);
    _delayTB->setObjectName(QStringLiteral("DelayTB"));
    row->addWidget(_delayTB, 1);
    flyout->layout()->addWidget(delay);
    return flyout;
}

QWidget* LiveChat::BuildSettingsFlyout()
{
    QFrame* flyout = Flyout(this, QStringLiteral("SettingsFlyout"));
    flyout->layout()->addWidget(new QLabel(tr("Name colour"), flyout));
    _colorGridView = new QListWidget(flyout);
    _colorGridView->setObjectName(QStringLiteral("ColorGridView"));
    _colorGridView->setViewMode(QListView::IconMode);
    _colorGridView->setMovement(QListView::Static);
    _colorGridView->setIconSize(QSize(20, 20));
    _colorGridView->setGridSize(QSize(28, 28));
    // Three grid rows of 28 and 8 more make 92 pixels. The fifteen colours fit into that without
    // scrolling when the list is wide enough for five in a row.
    _colorGridView->setFixedHeight(3 * 28 + 8);
    for (const QString& color : colors) {
        QPixmap swatch(20, 20);
        swatch.fill(QColor(color));
        auto* item = new QListWidgetItem(QIcon(swatch), QString(), _colorGridView);
        // The swatch has no text, so the colour's name travels in the item's data, from where the
        // selection handler reads it.
        item->setData(Qt::UserRole, color);
        item->setToolTip(color);
    }
    // The selection, not the current item: a list that gets the focus makes its first item
    // current, and that must not change the viewer's colour.
    connect(_colorGridView, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> picked = _colorGridView->selectedItems();
        // The signal also comes when a selection is cleared, and front() must not be called on an
        // empty list.
        if (!picked.isEmpty())
            ColorGridView_SelectionChanged(picked.front()->data(Qt::UserRole).toString());
    });
    flyout->layout()->addWidget(_colorGridView);

    _chatTimeSwitch = SettingBox(flyout, QStringLiteral("ChatTimeSwitch"), tr("Show time stamps"), Settings::ChatTimeKey);
    // Connected to clicked, not toggled: clicked comes from the user's action, while a
    // setChecked() in code does not send it and so does not reach the handler. The two boxes below
    // do the same.
    connect(_chatTimeSwitch, &QCheckBox::clicked, this, &LiveChat::ChatTimeSwitch_Click);
    flyout->layout()->addWidget(_chatTimeSwitch);
    _autoClaimSwitch
        = SettingBox(flyout, QStringLiteral("AutoClaimSwitch"), tr("Claim bonus points automatically"), Settings::AutoClaimKey);
    connect(_autoClaimSwitch, &QCheckBox::clicked, this, &LiveChat::AutoClaimSwitch_Click);
    flyout->layout()->addWidget(_autoClaimSwitch);
    _gifCB = SettingBox(flyout, QStringLiteral("GifCB"), tr("Animate emotes"), Settings::GifKey);
    connect(_gifCB, &QCheckBox::clicked, this, &LiveChat::GifCB_Click);
    flyout->layout()->addWidget(_gifCB);
    return flyout;
}

// Places the popup with its bottom edge at the anchor's top. Being a window, it is moved in global
// coordinates, hence mapToGlobal. adjustSize comes first so that it opens at the size used for the
// sums.
void LiveChat::ShowFlyout(QFrame* flyout, QWidget* anchor)
{
    flyout->adjustSize();
    QPoint above = anchor->mapToGlobal(QPoint(0, -flyout->sizeHint().height()));
    // A wide flyout near the screen's edge stays on the screen.
    if (const QScreen* screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        // With a screen from 0 to 1919 and a popup 300 wide, an anchor at 1800 gives min(1800,
        // 1619), so the popup starts at 1619. The left edge is applied last and wins if the popup
        // is wider than the screen.
        above.setX(std::max(room.left(), std::min(above.x(), room.right() - flyout->sizeHint().width())));
        // If there is too little room above the anchor, the popup starts at the top of the screen:
        // an anchor at 200 and a height of 260 give -60, which becomes 0 on a screen that begins
        // there.
        above.setY(std::max(room.top(), above.y()));
    }
    flyout->move(above);
    flyout->show();
}

// Leaves the margins alone on other devices. Needs the header, the list and the bottom part, so
// the constructor calls it after building them.
void LiveChat::ApplyDeviceInsets()
{
    if (App::Device() != DeviceFamily::Xbox)
        return;
    // A television's edges may be cut off.
    _header->layout()->setContentsMargins(0, 0, 48, 0);
    // The list takes the margin on the widget itself, while the header and the bottom part take it
    // on their layouts, replacing the margins set when they were built.
    _chatLV->setContentsMargins(0, 0, 48, 0);
    _bottom->layout()->setContentsMargins(8, 4, 54, 35);
}

// Below a width of 250 the buttons move into the "More" popup, from 250 on they return to the row:
// 249 folds them, 250 does not. It runs on each resize of the row, so it moves the panel only when
// it is on the wrong side.
void LiveChat::ChatUCGrid_SizeChanged()
{
    try {
        auto* grid = static_cast<QHBoxLayout*>(_chatUCGrid->layout());
        auto* flyout = _moreFlyout->layout();
        if (_chatUCGrid->width() < 250) {
            _moreBtn->show();
            // indexOf gives -1 for a widget that is not in the layout, so the layout itself tells
            // where the panel is and no extra flag has to be kept in step.
            if (grid->indexOf(_chatControlsPanel) >= 0) {
                grid->removeWidget(_chatControlsPanel);
                // Adding it to the popup's layout also makes the popup its parent, which takes it
                // out of the row.
                flyout->addWidget(_chatControlsPanel);
                _chatControlsPanel->show();
            }
        } else {
            _moreBtn->hide();
            if (grid->indexOf(_chatControlsPanel) < 0) {
                flyout->removeWidget(_chatControlsPanel);
                _chatControlsPanel->setParent(_chatUCGrid);
                grid->insertWidget(0, _chatControlsPanel);
                // Giving a widget a new parent hides it, so it has to be shown again after the
                // move.
                _chatControlsPanel->show();
                // The popup has just lost its content and would stay open empty.
                _moreFlyout->hide();
            }
        }
    } catch (...) {
    }
}

// Only watches: the event goes on to the base class, so the row still handles its own resize.
bool LiveChat::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _chatUCGrid && event->type() == QEvent::Resize)
        ChatUCGrid_SizeChanged();
    return QWidget::eventFilter(watched, event);
}

// ---- Modes ----------------------------------------------------------------------------------

void LiveChat::GoToState(const char* group, const QString& state)
{
    setProperty(group, state);
}

// A repeated value does nothing. The flag is stored before UpdateLV, because UpdateClients reads
// it from the member.
void LiveChat::SetIsActive(bool active)
{
    if (_isActive == active)
        return;
    _isActive = active;
    UpdateLV(active);
}

// Pausing detaches the model from the view but does not clear it, so a resume shows again what
// _msgs holds. The parameter steers the view alone; the clients follow _isActive.
void LiveChat::UpdateLV(bool active)
{
    _chatLV->SetModel(active ? _msgs : nullptr);
    UpdateClients();
}

void LiveChat::UpdateClients()
{
    // Only the client of the current mode takes messages, and only while the panel is active;
    // a pause and a resume keep the mode.
    _liveChatIrc->IsActive = _isActive && !_isRechat && !_liveJoinPending;
    // The two flags need opposite values of _isRechat, so at most one is true. While a live join
    // is pending in an active live chat, both are false.
    _rechatManager->IsActive = _isActive && _isRechat;
}

void LiveChat::SetIsTheaterMode(bool on)
{
    _theaterMode = on;
    GoToState("TheaterModeStates", on ? QStringLiteral("TheaterMode") : QStringLiteral("NoTheaterMode"));
}

// In full screen the reply panel follows the checked state of its button; outside it is always
// shown. The button keeps that state when the mode ends, so the next full screen starts with the
// same choice.
void LiveChat::SetFullScreenMode(bool on)
{
    _fullscreenMode = on;
    GoToState("FullscreenStates", on ? QStringLiteral("Fullscreen") : QStringLiteral("Normal"));
    _showReplyPanelBt->setVisible(on);
    _replyPanel->setVisible(!on || _showReplyPanelBt->isChecked());
    _chatLV->SetFading(on);
}

// Switches the mode, the state and the title, but loads nothing and leaves the messages alone. The
// flag must be set before UpdateClients, which reads it.
void LiveChat::SetIsRechat(bool rechat)
{
    _isRechat = rechat;
    UpdateClients();
    GoToState("ChatStates", rechat ? QStringLiteral("ReChatState") : QStringLiteral("LiveChatState"));
    _chatTitle->setText(rechat ? tr("Chat replay") : tr("Chat"));
}

void LiveChat::SetVisibleItems(int count)
{
    _visibleItems = count;
    _chatLV->SetVisibleItems(count);
}

// In full screen the text box may be hidden with the reply panel and could not take the focus, so
// the button that opens it gets the focus instead.
void LiveChat::Focus()
{
    if (_fullscreenMode)
        _showReplyPanelBt->setFocus(Qt::OtherFocusReason);
    else
        _sendTB->FocusText();
}

// Has no effect outside full screen, where the reply panel stays visible whatever the button says.
void LiveChat::ShowReplyPanelBt_Click(bool on)
{
    if (_fullscreenMode)
        _replyPanel->setVisible(on);
}

// Asks Global for the sign-in state instead of taking it from the caller, so it can be called at
// any time.
void LiveChat::UpdateAUth()
{
    _signInBorder->setVisible(!Global::IsAuthed());
}

// The sign-in line is updated in every case. A reload follows only in live chat with a channel
// set: a replay is not joined under an identity, and without a channel there is nothing to join
// again.
QCoro::Task<> LiveChat::Authentication_AuthChanged(bool)
{
    QPointer<LiveChat> self(this);
    UpdateAUth();
    if (_isRechat || !_channel)
        co_return;
    try {
        // Rejoins the chat under the new identity.
        co_await LoadData(_channel, false, nullptr, true);
    } catch (...) {
        // The failed load has said so in the panel.
    }
}

// Reads the bar's own hidden flag, so the answer stays right while the panel or its window is not
// on the screen.
bool LiveChat::IsLoading() const
{
    return !_pr->isHidden();
}

void LiveChat::SetLoading(bool loading)
{
    _pr->setVisible(loading);
}

QString LiveChat::StatusText() const
{
    return _statusTB->isHidden() ? QString() : _statusTB->text();
}

// An empty text hides the line, so it takes no room in the layout; StatusText then gives an empty
// string too.
void LiveChat::SetStatus(const QString& text)
{
    _statusTB->setText(text);
    _statusTB->setVisible(!text.isEmpty());
}

// Does nothing until the properties are there. The list is cleared first, otherwise a second call
// would add the rules again below the old ones.
void LiveChat::ShowChatProperties()
{
    if (!_chatProps)
        return;
    _rulesLV->clear();
    _rulesLV->addItems(_chatProps->ChatRules);
    // A delay of 4 shows as "4s" and also switches the text box to the "delayed" hint; a delay of
    // 0 shows "0s" and brings back the ordinary hint.
    _delayTB->setText(QStringLiteral("%1s").arg(QString::number(_chatProps->ChatDelayDuration)));
    _sendTB->SetPlaceholderText(
        _chatProps->ChatDelayDuration > 0 ? tr("Send a message... (delayed)") : tr("Send a message..."));
}

} // namespace Corvane
