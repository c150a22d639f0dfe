/*
 * Shows one clip in a panel over a dimmed backdrop, with a player of its own. Show stores the
 * clip, empties the player, fills the labels and then waits for the renditions, which it passes to
 * the player. Closing hides the overlay and empties the player again. Both raise _generation, so a
 * reply that comes too late is recognised and dropped. The stored clip outlives closing and feeds
 * the labels, the copied link and the shared one.
 */
#include "ClipPlayer.h"

#include "ApiHelpers.h"
#include "Config/AppConfig.h"
#include "GqlClips.h"
#include "Helpers/WebLinks.h"
#include "Helpers/Converters/DateConverter.h"
#include "Helpers/Converters/NumberConverter.h"
#include "MediaPlayer.h"
#include "PlayerUC.h"
#include "Share.h"
#include "ViewModels/ThumbGrid.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace Corvane {

namespace {

// In pixels. Beyond this width the extra room goes to the sides of the panel.
constexpr int PanelMaxWidth = 1000;

QLabel* PlainLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Titles and names come from the service and are shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

ClipPlayer::ClipPlayer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ClipUC"));
    // Created before the panel, so it lies beneath it, and kept out of the layout: resizeEvent
    // gives it its size.
    _backdrop = new QWidget(this);
    _backdrop->setObjectName(QStringLiteral("Backdrop"));
    _backdrop->setAttribute(Qt::WA_StyledBackground);
    // The selector matches the object name set above, so the two must change together. It also
    // keeps the colour from spreading to other widgets.
    _backdrop->setStyleSheet(QStringLiteral("#Backdrop { background: rgba(0, 0, 0, 170); }"));
    // The panel is a sibling of the backdrop, not its child, so a click that the panel ignores
    // does not reach this filter and does not close the overlay.
    _backdrop->installEventFilter(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // Stretches of 1, 8 and 1 give the panel about eight tenths of the inner width: some 800
    // pixels of 1000, until the maximum width takes over.
    row->addWidget(BuildPanel(), 8);
    row->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    // Stays out of sight until Show.
    hide();
}

QWidget* ClipPlayer::BuildPanel()
{
    _panel = new QWidget(this);
    _panel->setObjectName(QStringLiteral("ClipPanel"));
    _panel->setAttribute(Qt::WA_StyledBackground);
    _panel->setStyleSheet(QStringLiteral("#ClipPanel { background: palette(window); }"));
    _panel->setMaximumWidth(PanelMaxWidth);
    // The panel grows no taller than its content asks for; the stretches above and below keep it
    // centred.
    _panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(_panel);

    auto* top = new QHBoxLayout;
    _titleTB = PlainLabel(_panel, QStringLiteral("TitleTB"));
    QFont titleFont = _titleTB->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    _titleTB->setFont(titleFont);
    top->addWidget(_titleTB, 1);
    _closeBtn = Button(_panel, QStringLiteral("CloseBtn"), QStringLiteral("✕"));
    _closeBtn->setToolTip(tr("Close"));
    connect(_closeBtn, &QPushButton::clicked, this, &ClipPlayer::CloseBtn_Click);
    top->addWidget(_closeBtn, 0, Qt::AlignTop);
    layout->addLayout(top);

    _player = new PlayerUC(_panel);
    _player->setObjectName(QStringLiteral("Player"));
    // The overlay's controls are not the page player's: the window's keys are not theirs.
    _player->SetIsPopUp(true);
    // Lets eventFilter see the player's size changes, from which Player_SizeChanged adjusts it.
    _player->installEventFilter(this);
    layout->addWidget(_player);

    auto* info = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    _broadcasterTB = PlainLabel(_panel, QStringLiteral("BroadcasterTB"));
    _gameTB = PlainLabel(_panel, QStringLiteral("GameTB"));
    _creatorTB = PlainLabel(_panel, QStringLiteral("CreatorTB"));
    names->addWidget(_broadcasterTB);
    names->addWidget(_gameTB);
    names->addWidget(_creatorTB);
    info->addLayout(names, 1);
    auto* figures = new QVBoxLayout;
    _viewCountTB = PlainLabel(_panel, QStringLiteral("ViewCountTB"));
    _dateTB = PlainLabel(_panel, QStringLiteral("DateTB"));
    figures->addWidget(_viewCountTB, 0, Qt::AlignRight);
    figures->addWidget(_dateTB, 0, Qt::AlignRight);
    figures->addStretch(1);
    info->addLayout(figures);
    layout->addLayout(info);

    auto* link = new QHBoxLayout;
    _copyTB = PlainLabel(_panel, QStringLiteral("CopyTB"));
    _copyTB->setWordWrap(false);
    _copyTB->setTextInteractionFlags(Qt::TextSelectableByMouse);
    link->addWidget(_copyTB, 1);
    _copyBtn = Button(_panel, QStringLiteral("CopyBtn"), tr("Copy link"));
    _copyBtn->setFlat(true);
    connect(_copyBtn, &QPushButton::clicked, this, &ClipPlayer::CopyBtn_Click);
    link->addWidget(_copyBtn);
    _shareBtn = Button(_panel, QStringLiteral("ShareBtn"), tr("Share"));
    connect(_shareBtn, &QPushButton::clicked, this, &ClipPlayer::ShareBtn_Click);
    link->addWidget(_shareBtn);
    layout->addLayout(link);

    _statusTB = PlainLabel(_panel, QStringLiteral("StatusTB"));
    // ShowStatus brings the line back when there is text, so an empty one takes no room in the
    // panel.
    _statusTB->hide();
    layout->addWidget(_statusTB);
    return _panel;
}

// ---- Showing -------------------------------------------------------------------------------

QCoro::Task<> ClipPlayer::Show(CorvaneApi::Data::Clip clip)
{
    // The overlay can be destroyed while the request runs; this tells after the wait.
    QPointer<ClipPlayer> self(this);
    // With a first Show numbered 1 and a second numbered 2, the reply to the first finds 2 here
    // and is dropped. Closing raises the number in the same way.
    const quint64 generation = ++_generation;
    // Must precede UpdateBindings, which reads the stored clip.
    _clip = clip;
    ShowStatus({});
    // What played before stops at once: until the new clip's renditions come, nothing plays.
    _player->MediaPlayer()->SetSource(nullptr);
    UpdateBindings();
    show();
    // Puts the overlay above its sibling widgets, also those created after it.
    raise();

    const QString clientId = Shared::ApiHelpers::ClientID().value_or(QString());
    QList<CorvaneApi::GplData::Models::ClipQuality> qualities;
    std::exception_ptr failure;
    try {
        qualities = co_await CorvaneApi::Gql::Clips::GetCipVideo(clip.SlugId, clientId);
    } catch (...) {
        // Held back instead of passed on at once, because the check below comes first: the failure
        // of an overtaken request must not reach the caller.
        failure = std::current_exception();
    }
    if (!self || generation != _generation)
        co_return;
    // Goes to whoever awaits Show. The overlay stays open with its labels filled and no source in
    // the player, ready for ShowFailure.
    if (failure)
        std::rethrow_exception(failure);
    _player->Play(std::move(qualities));
}

void ClipPlayer::ShowFailure(const QString& text)
{
    ShowStatus(text);
}

void ClipPlayer::ShowStatus(const QString& text)
{
    _statusTB->setText(text);
    _statusTB->setVisible(!text.isEmpty());
}

QUrl ClipPlayer::WebLink(const CorvaneApi::Data::Clip& clip)
{
    return ServiceWebLink({ clip.BroadcasterName, QStringLiteral("clip"), clip.SlugId });
}

void ClipPlayer::UpdateBindings()
{
    // Nothing to fill in before the first Show.
    if (!_clip)
        return;
    const CorvaneApi::Data::Clip& clip = *_clip;
    _titleTB->setText(clip.Title);
    _broadcasterTB->setText(clip.BroadcasterName);
    _gameTB->setText(clip.Game);
    _creatorTB->setText(tr("Created by %1").arg(clip.Creator));
    // A missing count or date goes to its converter as an invalid QVariant, so the converter
    // decides what the label says.
    const QVariant views = clip.ViewCount ? QVariant::fromValue(*clip.ViewCount) : QVariant();
    _viewCountTB->setText(tr("%1 views").arg(NumberConverter().Convert(views)));
    const QVariant created = clip.CreatedAt ? QVariant(*clip.CreatedAt) : QVariant();
    _dateTB->setText(DateConverter().Convert(created));
    // This is the readable form of the link, while CopyBtn_Click copies the fully encoded one: an
    // é in the path stays é here and becomes %C3%A9 on the clipboard.
    _copyTB->setText(WebLink(clip).toString());
}

// ---- Closing -------------------------------------------------------------------------------

void ClipPlayer::CloseBtn_Click()
{
    hide();
    // Without this, a reply still on its way would start the clip in the hidden overlay.
    ++_generation;
    _player->MediaPlayer()->SetSource(nullptr);
}

void ClipPlayer::Grid_Tapped()
{
    CloseBtn_Click();
}

// Watches without consuming: the base class returns false, so the backdrop and the player still
// get their events. The release of whichever mouse button closes the overlay.
bool ClipPlayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _backdrop && event->type() == QEvent::MouseButtonRelease)
        Grid_Tapped();
    else if (watched == _player && event->type() == QEvent::Resize)
        Player_SizeChanged();
    return QWidget::eventFilter(watched, event);
}

// ---- Link and size -------------------------------------------------------------------------

void ClipPlayer::CopyBtn_Click()
{
    // Qt does not support exceptions leaving a slot, so a failure ends here, without a message.
    // Before the first Show there is no link and the clipboard is left alone.
    try {
        if (_clip)
            QGuiApplication::clipboard()->setText(WebLink(*_clip).toString(QUrl::FullyEncoded));
    } catch (...) {
    }
}

void ClipPlayer::ShareBtn_Click()
{
    // As in CopyBtn_Click, nothing may be thrown out of the slot. The outcome appears in the
    // status line, where it stays until another text or a new Show replaces it.
    try {
        if (!_clip)
            return;
        // There is no share sheet here: the link goes to the clipboard, so say where it went.
        if (Platform::Share::ShareLink(WebLink(*_clip), _clip->Title))
            ShowStatus(tr("The clip's link is on the clipboard."));
        else
            ShowStatus(tr("The clip's link could not be shared."));
    } catch (...) {
    }
}

void ClipPlayer::Player_SizeChanged()
{
    // If Fit resizes the player, that resize leads back here through eventFilter, so its result
    // has to settle for an unchanged width.
    ThumbGrid::Fit(_player, ThumbGrid::WideHeight);
}

void ClipPlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the backdrop, so it is stretched over the whole overlay here and then kept
    // beneath the panel.
    _backdrop->setGeometry(rect());
    _backdrop->lower();
}

} // namespace Corvane
