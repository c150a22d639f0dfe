/*
 * Builds the row of picker buttons under the chat and the channel points widget, and fills the
 * emote picker. Each picker is a content widget inside its own popup, opened by a button that
 * passes itself to ShowFlyout() as the anchor. Emote and cheer choices come back through signals
 * to the send side's handlers, and a click on the claim goes to ClaimBtn_Click(). LoadData() later
 * gives the pickers their channel, so the widgets must be built before the first load.
 */
#include "UserControls/Chat/LiveChat.h"

#include "UserControls/Chat/ChattersUC.h"
#include "UserControls/Chat/CheersUC.h"
#include "UserControls/Chat/EmotesUC.h"
#include "UserControls/Chat/LeaderboardUC.h"
#include "UserControls/Chat/PointsUC.h"
#include "napis/Authentications.h"

#include <QFrame>
#include <QIcon>
#include <QLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace Corvane {

namespace {

// A glyph button of the theme's icons, its text as tooltip and accessible name; the text
// shows in place of an icon the theme lacks.
QToolButton* GlyphButton(QWidget* parent, const QString& name, const QString& icon, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(text);
    button->setAccessibleName(text);
    const QIcon glyph = QIcon::fromTheme(icon);
    if (!glyph.isNull()) {
        button->setIcon(glyph);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    return button;
}

QFrame* PickerFlyout(QWidget* parent, const QString& name, QWidget* content)
{
    // Qt::Popup makes this a window of its own that closes on a click outside it; the parent still
    // owns it.
    auto* flyout = new QFrame(parent, Qt::Popup);
    flyout->setObjectName(name);
    flyout->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(flyout);
    layout->setContentsMargins(0, 0, 0, 0);
    // The pickers are created without a parent; from here on the flyout owns the content and
    // deletes it with itself.
    content->setParent(flyout);
    layout->addWidget(content);
    return flyout;
}

} // namespace

// The buttons belong to `parent` and appear in the order they are added to `controls`, while the
// flyouts belong to the chat widget itself.
void LiveChat::BuildPickers(QWidget* parent, QLayout* controls)
{
    _emoUC = new EmotesUC;
    connect(_emoUC, &EmotesUC::EmoteChosen, this, &LiveChat::EmoUC_EmoteChosen);
    _emoteFlyout = PickerFlyout(this, QStringLiteral("EmoteFlyout"), _emoUC);
    _emoteBtn = GlyphButton(parent, QStringLiteral("EmoteBtn"), QStringLiteral("face-smile"), tr("Emotes"));
    connect(_emoteBtn, &QToolButton::clicked, this, [this] { ShowFlyout(_emoteFlyout, _emoteBtn); });
    controls->addWidget(_emoteBtn);

    _cheerC = new CheersUC;
    // The lambda captures only this and reads _cheerFlyout when the signal arrives, so it may be
    // connected before the flyout exists. Unlike the emote connection, it closes the flyout after
    // a choice.
    connect(_cheerC, &CheersUC::CheerSelected, this, [this](const QString& text) {
        CheerC_CheerSelected(text);
        _cheerFlyout->hide();
    });
    _cheerFlyout = PickerFlyout(this, QStringLiteral("CheerFlyout"), _cheerC);
    _cheerBtn = GlyphButton(parent, QStringLiteral("CheerBtn"), QStringLiteral("emblem-default"), tr("Cheer"));
    connect(_cheerBtn, &QToolButton::clicked, this, [this] { ShowFlyout(_cheerFlyout, _cheerBtn); });
    controls->addWidget(_cheerBtn);

    _chattersUC = new ChattersUC;
    _chattersFlyout = PickerFlyout(this, QStringLiteral("ChattersFlyout"), _chattersUC);
    _liveUsersBtn = GlyphButton(parent, QStringLiteral("LiveUsersBtn"), QStringLiteral("system-users"), tr("Chatters"));
    connect(_liveUsersBtn, &QToolButton::clicked, this, [this] { ShowFlyout(_chattersFlyout, _liveUsersBtn); });
    controls->addWidget(_liveUsersBtn);

    _leaderboardUC = new LeaderboardUC;
    _leaderFlyout = PickerFlyout(this, QStringLiteral("LeaderFlyout"), _leaderboardUC);
    _leaderBtn = GlyphButton(parent, QStringLiteral("LeaderBtn"), QStringLiteral("starred"), tr("Leaderboards"));
    connect(_leaderBtn, &QToolButton::clicked, this, [this] { ShowFlyout(_leaderFlyout, _leaderBtn); });
    controls->addWidget(_leaderBtn);
    // Below its natural width the row is squeezed rather than widening the panel; under 250
    // pixels it moves into the overflow flyout.
    parent->setMinimumWidth(1);
}

QWidget* LiveChat::BuildPoints(QWidget* parent)
{
    _pointsUC = new PointsUC(parent);
    // The returned task is not awaited and runs on by itself; a second click during a claim does
    // nothing, because ClaimPts() returns false while _claiming is set.
    connect(_pointsUC, &PointsUC::ClaimClicked, this, [this] { ClaimBtn_Click(); });
    // A bonus is the signed-in viewer's: it goes with the sign-out.
    connect(&CorvaneApi::napis::Authentications::Events(), &CorvaneApi::napis::AuthenticationsEvents::AuthChanged, this,
            [this](bool signedIn) {
                if (signedIn)
                    return;
                // Hiding the button alone would not do: StartQueue() shows it again after a gain
                // while _claim is set, and a waiting ShowClaimBtn() gives up only once the claim
                // is gone or replaced.
                _claim.reset();
                _pointsUC->SetClaimVisible(false);
            });
    return _pointsUC;
}

// The login is taken by value, so the coroutine keeps its own copy while suspended. An exception
// let through here would land in LoadData()'s catch and report the whole chat as failed.
QCoro::Task<> LiveChat::LoadEmotePicker(QString channelLogin)
{
    try {
        co_await _emoUC->LoadData(channelLogin);
    } catch (...) {
        // The picker says so itself; the chat goes on without its service groups.
    }
}

} // namespace Corvane
