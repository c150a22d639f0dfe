/*
 * Builds the controls laid over a player element and keeps them in step with the player both ways.
 * Buttons, lists and sliders command the player, and its signals come back through methods such as
 * VolumeChanged and PositionChanged, which update the widgets without echoing the value to the
 * player. Position flows from the player to the progress bar and on to the seek bar, except while
 * the seek bar is pressed. LayOut places the parts by hand and runs again whenever the size, the
 * info strip or the chat changes. In full window the page's chat panel is borrowed as a child of
 * _chatBorder, and ReturnChat hands it back.
 */
#include "CustomPlaybackControls.h"

#include "ApplicationView.h"
#include "Controls/GestureInterpreter.h"
#include "Controls/PlaybackMath.h"
#include "Controls/SeekBar.h"
#include "Controls/WaitClock.h"
#include "Data/Global.h"
#include "Helpers/Converters/NumberConverter.h"
#include "ImageEx.h"
#include "MediaPlayer.h"
#include "MediaPlayerElement.h"
#include "Settings.h"
#include "UserControls/Chat/LiveChat.h"
#include "Views/PlayerView.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QSlider>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Corvane {

namespace {

// Used both for the border LayOut places and for the fixed width of the borrowed chat, so the two
// stay equal.
constexpr int ChatOverlayWidth = 220;
constexpr int VolumeOverlayMs = 3000;
constexpr int FlashMs = 600;
constexpr int PreviewWidth = 160;
constexpr int PreviewHeight = 90;

// A glyph button: the theme's icon, with its text as tooltip and accessible name (and shown
// where the theme has no such icon).
QToolButton* GlyphButton(QWidget* parent, const QString& name, const QString& icon, const QString& text, bool checkable = false)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon::fromTheme(icon));
    button->setText(text);
    button->setToolTip(text);
    button->setAccessibleName(text);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    button->setIconSize(QSize(22, 22));
    return button;
}

// Changes all four together, as GlyphButton set them, so that the tooltip and the accessible name
// do not go on announcing the previous action.
void SetGlyph(QToolButton* button, const QString& icon, const QString& text)
{
    button->setIcon(QIcon::fromTheme(icon));
    button->setText(text);
    button->setToolTip(text);
    button->setAccessibleName(text);
}

// The format is fixed because a QLabel otherwise guesses it, and a stream title that looks like
// markup would be rendered as rich text.
QLabel* PlainLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Fills `list` with the names of `items` lowest first (equal heights keep their order), keeps
// them in that order in `ordered`, and selects the one at `playing` of `items`, or nothing.
template <typename Item, typename Height, typename Name>
void FillQualityList(QComboBox* list, const QList<Item>& items, QList<Item>& ordered, std::optional<qsizetype> playing,
    Height height, Name name)
{
    // Positions are sorted instead of the items, so that `playing`, which counts in the unsorted
    // list, can still be recognised. With heights 1080, 480, 720 and playing 0, the order becomes
    // 1, 2, 0 and the selected entry is 2.
    QList<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(
        order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return height(items[a]) < height(items[b]); });
    ordered.clear();
    list->clear();
    int selected = -1;
    for (qsizetype index : order) {
        if (playing && index == *playing)
            selected = static_cast<int>(ordered.size());
        ordered.push_back(items[index]);
        list->addItem(name(items[index]));
    }
    // With nothing playing this is -1, which leaves the box without a selection. Setting the index
    // from code does not send activated, so filling the list never counts as a pick.
    list->setCurrentIndex(selected);
}

QString SpeedText(double speed)
{
    return QLocale().toString(speed, 'g', 3) + u'x';
}

// Muting wins over the level. Each limit belongs to the step above it, so 0.33 is low, 0.34 medium
// and 0.67 high.
QString VolumeIcon(double volume, bool muted)
{
    if (muted || volume <= 0)
        return QStringLiteral("audio-volume-muted");
    if (volume < 0.34)
        return QStringLiteral("audio-volume-low");
    if (volume < 0.67)
        return QStringLiteral("audio-volume-medium");
    return QStringLiteral("audio-volume-high");
}

// Slider positions are ints, so the result is capped at 2,000,000,000, just under the largest
// 32-bit value; an endless duration ends there too. Zero, negative and not-a-number inputs all
// fail the comparison and give 0.
int Milliseconds(double seconds)
{
    return seconds > 0 ? static_cast<int>(std::min(seconds * 1000, 2.0e9)) : 0;
}

} // namespace

CustomPlaybackControls::CustomPlaybackControls(QWidget* parent)
    : QWidget(parent), _clock(&WaitClock::Real()), _speedLs { 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2 }
{
    setObjectName(QStringLiteral("CustomTC"));

    // Siblings created later lie above earlier ones, so the tap surface comes first and stays
    // beneath the buttons and overlays; it gets only what they do not take.
    _tapRect = new QWidget(this);
    _tapRect->setObjectName(QStringLiteral("TapRect"));
    _gestures = new GestureInterpreter(this);
    _gestures->Attach(_tapRect);
    connect(_gestures, &GestureInterpreter::Tapped, this, [this] { TapRect_Tapped(); });
    connect(_gestures, &GestureInterpreter::DoubleTapped, this, &CustomPlaybackControls::TapRect_DoubleTapped);
    connect(_gestures, &GestureInterpreter::ManipulationStarted, this,
        &CustomPlaybackControls::TapRect_ManipulationStarted);
    connect(
        _gestures, &GestureInterpreter::ManipulationDelta, this, &CustomPlaybackControls::TapRect_ManipulationDelta);
    connect(_gestures, &GestureInterpreter::ManipulationCompleted, this,
        &CustomPlaybackControls::TapRect_ManipulationCompleted);

    BuildOverlays();
    _infoGrid = BuildInfoStrip();
    _controlPanel = BuildPanel();
    _chatBorder = new QFrame(this);
    _chatBorder->setObjectName(QStringLiteral("ChatBorder"));
    auto* chatLayout = new QVBoxLayout(_chatBorder);
    chatLayout->setContentsMargins(0, 0, 0, 0);
    _chatBorder->hide();

    _previewBox = new QFrame(this);
    _previewBox->setObjectName(QStringLiteral("StoryBoardRect"));
    // The box is drawn over the controls but lets the pointer through to whatever lies under it,
    // so it cannot cut off the hover that made it appear.
    _previewBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    _previewBox->setStyleSheet(QStringLiteral("#StoryBoardRect { background: rgba(0, 0, 0, 200); color: white; }"));
    auto* preview = new QVBoxLayout(_previewBox);
    preview->setContentsMargins(2, 2, 2, 2);
    preview->setSpacing(2);
    _previewImage = PlainLabel(_previewBox, QStringLiteral("StoryboardImg"));
    _previewImage->setFixedSize(PreviewWidth, PreviewHeight);
    preview->addWidget(_previewImage);
    _thumbText = PlainLabel(_previewBox, QStringLiteral("ThumbTB"));
    _thumbText->setAlignment(Qt::AlignCenter);
    preview->addWidget(_thumbText);
    _previewBox->hide();
    // The signal is for pictures in general, so the address is compared with the ones wanted now.
    // A picture arriving late for an earlier sheet or an earlier profile matches neither and is
    // ignored.
    connect(&Platform::ImageEx::Shared(), &Platform::ImageEx::Loaded, this, [this](const QUrl& url) {
        if (url == _previewSheet)
            SetPreviewPicture(url, _previewCell);
        if (url == _profileImg->property("source").toUrl())
            _profileImg->setPixmap(Platform::ImageEx::Shared().Load(url, _profileImg->size()));
    });

    // Moves without a button reach the controls' every part, so the panel's auto-hide sees them.
    setMouseTracking(true);
    // Mouse tracking is set per widget and not inherited, so this loop has to come after all the
    // parts have been built. A child added later needs the flag set on its own.
    for (QWidget* child : findChildren<QWidget*>())
        child->setMouseTracking(true);
    // Being installed on the application, the filter is offered the events of other widgets as
    // well, not just those of the controls.
    qApp->installEventFilter(this);
}

CustomPlaybackControls::~CustomPlaybackControls()
{
    qApp->removeEventFilter(this);
    // The page's chat panel, borrowed in full window, is the page's to delete.
    ReturnChat();
}

QWidget* CustomPlaybackControls::BuildInfoStrip()
{
    auto* grid = new QWidget(this);
    grid->setObjectName(QStringLiteral("InfoGrid"));
    grid->setAttribute(Qt::WA_StyledBackground);
    grid->setStyleSheet(QStringLiteral("#InfoGrid { background: rgba(0, 0, 0, 140); } QLabel { color: white; }"));
    auto* info = new QHBoxLayout(grid);
    info->setContentsMargins(8, 4, 8, 4);
    _profileImg = PlainLabel(grid, QStringLiteral("ProfileImg"));
    _profileImg->setFixedSize(32, 32);
    info->addWidget(_profileImg);
    _titleText = PlainLabel(grid, QStringLiteral("TitleTB"));
    // The stretch gives the title all the spare width, which keeps the viewer count at the right
    // edge.
    info->addWidget(_titleText, 1);
    _viewersText = PlainLabel(grid, QStringLiteral("ViewersTB"));
    info->addWidget(_viewersText);
    grid->hide();
    return grid;
}

// Stacks two rows: the seek area with the time label, and below it the buttons and lists. Starting
// values are set before the matching signals are connected, so building the panel commands
// nothing.
QWidget* CustomPlaybackControls::BuildPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ControlPanel_ControlPanelVisibilityStates_Border"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral(
        "#ControlPanel_ControlPanelVisibilityStates_Border { background: rgba(0, 0, 0, 150); } QLabel { color: white; }"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 2, 8, 4);
    column->setSpacing(0);

    // The seek bar lies over the progress bar; only the seek bar takes the pointer.
    auto* seekRow = new QHBoxLayout;
    auto* bars = new QWidget(panel);
    bars->setObjectName(QStringLiteral("SeekArea"));
    auto* stack = new QStackedLayout(bars);
    stack->setStackingMode(QStackedLayout::StackAll);
    _progressSlider = new QSlider(Qt::Horizontal, bars);
    _progressSlider->setObjectName(QStringLiteral("ProgressSlider"));
    _progressSlider->setFocusPolicy(Qt::NoFocus);
    _progressSlider->setAttribute(Qt::WA_TransparentForMouseEvents);
    _seekBar = new SeekBar(bars);
    stack->addWidget(_progressSlider);
    stack->addWidget(_seekBar);
    // In StackAll mode both bars are shown and the current widget is the one on top, so this is
    // what puts the seek bar above the progress bar.
    stack->setCurrentWidget(_seekBar);
    seekRow->addWidget(bars, 1);
    _timeText = PlainLabel(panel, QStringLiteral("TimeTB"));
    seekRow->addWidget(_timeText);
    column->addLayout(seekRow);
    // Playback moves the progress bar, and this copies the move to the seek bar. During a press
    // the copy stops, otherwise playback would pull the thumb out of the user's hand. The maximum
    // goes first because a slider clamps its value to the maximum it has at that moment.
    connect(_progressSlider, &QSlider::valueChanged, this, [this](int value) {
        if (_seekPressed)
            return;
        _seekBar->setMaximum(_progressSlider->maximum());
        _seekBar->setValue(value);
    });
    // During a drag the preview follows the thumb from here, since the seek bar sends no hover
    // signal for moves while it is pressed.
    connect(_seekBar, &QSlider::valueChanged, this, [this](int value) {
        if (_seekPressed && _previewBox->isVisible())
            ShowPreview(value, _seekBar->maximum());
    });
    connect(_seekBar, &SeekBar::Hovered, this, &CustomPlaybackControls::SeekBar_Hovered);
    // A drag may leave the bar and go on, so the preview then stays until the press is over.
    connect(_seekBar, &SeekBar::HoverEnded, this, [this] {
        if (!_seekPressed)
            HidePreview();
    });
    // SeekBar moves the thumb before it sends Pressed, so the value read here is already the
    // pointed one. The flag is set even without a player, while the preview needs a recorded
    // video.
    connect(_seekBar, &SeekBar::Pressed, this, [this] {
        _seekPressed = true;
        if (_player && !_isLive)
            ShowPreview(_seekBar->value(), _seekBar->maximum());
    });
    connect(_seekBar, &SeekBar::Released, this, &CustomPlaybackControls::SeekBar_Released);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    _playPauseButton = GlyphButton(panel, QStringLiteral("PlayPauseButton"), QStringLiteral("media-playback-start"), tr("Play"));
    connect(_playPauseButton, &QToolButton::clicked, this, &CustomPlaybackControls::PlayPause);
    bar->addWidget(_playPauseButton);
    _rewindButton = GlyphButton(panel, QStringLiteral("RewindBtn"), QStringLiteral("media-seek-backward"), tr("Back 10 seconds"));
    connect(_rewindButton, &QToolButton::clicked, this, [this] { SeekBy(-10); });
    bar->addWidget(_rewindButton);
    _forwardButton = GlyphButton(panel, QStringLiteral("ForwardBtn"), QStringLiteral("media-seek-forward"), tr("Forward 30 seconds"));
    connect(_forwardButton, &QToolButton::clicked, this, [this] { SeekBy(30); });
    bar->addWidget(_forwardButton);

    auto* audio = new QWidget(panel);
    audio->setObjectName(QStringLiteral("AudioPanel"));
    auto* audioRow = new QHBoxLayout(audio);
    audioRow->setContentsMargins(0, 0, 0, 0);
    _muteButton = GlyphButton(audio, QStringLiteral("AudioButton"), QStringLiteral("audio-volume-high"), tr("Mute"), true);
    // Connected to clicked and not toggled: VolumeChanged sets the checked state from code, which
    // sends no click and so cannot command the player again.
    connect(_muteButton, &QToolButton::clicked, this, [this](bool muted) {
        if (auto* player = MediaPlayer())
            player->SetIsMuted(muted);
    });
    audioRow->addWidget(_muteButton);
    _volumeSlider = new QSlider(Qt::Horizontal, audio);
    _volumeSlider->setObjectName(QStringLiteral("VolumeSlider"));
    _volumeSlider->setAccessibleName(tr("Volume"));
    _volumeSlider->setToolTip(tr("Volume"));
    _volumeSlider->setRange(0, 100);
    _volumeSlider->setValue(100);
    _volumeSlider->setFixedWidth(90);
    // Code that copies the player's volume into the slider blocks its signals, so this runs for
    // changes made on the slider itself.
    connect(_volumeSlider, &QSlider::valueChanged, this, [this](int percent) {
        if (auto* player = MediaPlayer())
            player->SetVolume(percent / 100.0);
    });
    audioRow->addWidget(_volumeSlider);
    bar->addWidget(audio);

    _livePanel = GlyphButton(panel, QStringLiteral("LivePanel"), QStringLiteral("media-skip-forward"), tr("Live"));
    _livePanel->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Replaces the tooltip GlyphButton took from the text; the button goes on showing the short
    // word.
    _livePanel->setToolTip(tr("Go to the live broadcast"));
    _livePanel->hide();
    connect(_livePanel, &QToolButton::clicked, this, &CustomPlaybackControls::LivePanel_Click);
    bar->addWidget(_livePanel);
    bar->addStretch(1);

    _speedList = new QComboBox(panel);
    _speedList->setObjectName(QStringLiteral("SpeedGV"));
    _speedList->setAccessibleName(tr("Playback speed"));
    _speedList->setToolTip(tr("Playback speed"));
    for (double speed : _speedLs)
        _speedList->addItem(SpeedText(speed));
    // Entry 3 of _speedLs is 1, normal speed. Reordering or extending the front of that list means
    // changing this index as well.
    _speedList->setCurrentIndex(3);
    connect(_speedList, &QComboBox::currentIndexChanged, this, &CustomPlaybackControls::SpeedGV_SelectionChanged);
    bar->addWidget(_speedList);

    _qualityList = new QComboBox(panel);
    _qualityList->setObjectName(QStringLiteral("QualityGV"));
    _qualityList->setAccessibleName(tr("Quality"));
    _qualityList->setToolTip(tr("Quality"));
    // Activated, not index-changed: a pick of the entry already selected still applies it.
    connect(_qualityList, &QComboBox::activated, this, &CustomPlaybackControls::QualityGV_Activated);
    bar->addWidget(_qualityList);

    _chatButton = GlyphButton(panel, QStringLiteral("ChatButton"), QStringLiteral("internet-group-chat"), tr("Chat beside the picture"), true);
    _chatButton->hide();
    // Connected to toggled, so that FullWindowChanged checking the button from code lays the
    // controls out just as a click does.
    connect(_chatButton, &QToolButton::toggled, this, [this] { LayOut(); });
    bar->addWidget(_chatButton);
    _hideChatButton = GlyphButton(panel, QStringLiteral("HideChatBtn"), QStringLiteral("view-right-close"), tr("Show chat"), true);
    _hideChatButton->setChecked(true);
    connect(_hideChatButton, &QToolButton::clicked, this, &CustomPlaybackControls::HideChatChanged);
    bar->addWidget(_hideChatButton);
    _theaterButton = GlyphButton(panel, QStringLiteral("TheaterModeButton"), QStringLiteral("zoom-fit-best"), tr("Theater mode"));
    connect(_theaterButton, &QToolButton::clicked, this, [] { Global::UpdatePCTheaterMode(); });
    bar->addWidget(_theaterButton);
    _pipButton = GlyphButton(panel, QStringLiteral("PipButton"), QStringLiteral("window-new"), tr("Picture in picture"));
    // Without support for a compact window there is nothing for the button to do, so it is not
    // offered.
    _pipButton->setVisible(Platform::ApplicationView::GetForCurrentView().IsViewModeSupported(
        Platform::ApplicationViewMode::CompactOverlay));
    connect(_pipButton, &QToolButton::clicked, this, &CustomPlaybackControls::PipButton_Click);
    bar->addWidget(_pipButton);
    _fullWindowButton = GlyphButton(panel, QStringLiteral("FullWindowButton"), QStringLiteral("view-fullscreen"), tr("Full window"));
    connect(_fullWindowButton, &QToolButton::clicked, this, &CustomPlaybackControls::ToggleFullWindow);
    bar->addWidget(_fullWindowButton);
    column->addLayout(bar);
    return panel;
}

// The overlays let the mouse through, so taps still reach the tap surface while one of them is
// showing.
void CustomPlaybackControls::BuildOverlays()
{
    // The rewind and forward ripples, each clipped to its half of the picture.
    const auto ripple = [this](const QString& host, const QString& name) {
        auto* clip = new QWidget(this);
        clip->setObjectName(host);
        clip->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* label = PlainLabel(clip, name);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: white; font-size: 28px; background: rgba(255, 255, 255, 40);"));
        // The host is hidden and not the label, so showing the host brings both up. Callers get
        // only the label and reach its host through parentWidget(), as LayOut and Flash do.
        clip->hide();
        return label;
    };
    _rewindAni = ripple(QStringLiteral("RewindAniBorder"), QStringLiteral("RewindTB"));
    _forwardAni = ripple(QStringLiteral("ForwardAniBorder"), QStringLiteral("ForwardTB"));

    _playAniIcon = PlainLabel(this, QStringLiteral("PlayAniIcon"));
    _playAniIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    _playAniIcon->setAlignment(Qt::AlignCenter);
    _playAniIcon->setFixedSize(96, 96);
    _playAniIcon->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 120); border-radius: 48px;"));
    _playAniIcon->hide();

    _volumeOverlay = PlainLabel(this, QStringLiteral("BGAudioGrid"));
    _volumeOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    _volumeOverlay->setAlignment(Qt::AlignCenter);
    _volumeOverlay->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 160); color: white; padding: 6px 14px;"));
    _volumeOverlay->hide();
}

void CustomPlaybackControls::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

// Places the parts by coordinates instead of a layout, since they overlap. It can be run at any
// time, and it reads the current state of the chat, the panel and the player afresh.
void CustomPlaybackControls::LayOut()
{
    const QRect area = rect();
    _tapRect->setGeometry(area);
    const int panelHeight = _controlPanel->sizeHint().height();
    _controlPanel->setGeometry(0, area.height() - panelHeight, area.width(), panelHeight);
    const int infoHeight = _infoGrid->sizeHint().height();
    _infoGrid->setGeometry(0, 0, area.width(), infoHeight);

    const auto ripples = PlaybackMath::Ripples(area.size());
    // The right half takes what is left over, so an odd width loses no pixel: 801 splits into 400
    // and 401.
    const int half = area.width() / 2;
    QWidget* rewindHost = _rewindAni->parentWidget();
    QWidget* forwardHost = _forwardAni->parentWidget();
    rewindHost->setGeometry(0, 0, half, area.height());
    forwardHost->setGeometry(half, 0, area.width() - half, area.height());
    // The labels are children of their hosts, so these coordinates count from the corner of each
    // half and not from that of the controls.
    _rewindAni->setGeometry(QRect(QPoint(ripples.Rewind.left(), ripples.Rewind.top()), ripples.Size));
    // The forward margin is measured from the right edge. In a half 400 wide, a ripple of 120 with
    // a right margin of 40 starts at 400 - 120 - 40 = 240.
    _forwardAni->setGeometry(QRect(
        QPoint(forwardHost->width() - ripples.Size.width() - ripples.Forward.right(), ripples.Forward.top()), ripples.Size));
    // A radius of half the side turns the square label into a circle, so the style has to be
    // rebuilt whenever the size changes.
    const QString round = QStringLiteral("color: white; font-size: 28px; background: rgba(255, 255, 255, 40); border-radius: %1px;")
                              .arg(ripples.Size.width() / 2);
    _rewindAni->setStyleSheet(round);
    _forwardAni->setStyleSheet(round);

    _playAniIcon->move((area.width() - _playAniIcon->width()) / 2, (area.height() - _playAniIcon->height()) / 2);
    _volumeOverlay->adjustSize();
    _volumeOverlay->move((area.width() - _volumeOverlay->width()) / 2, infoHeight + 12);

    // The chat beside the picture stays above the panel while the panel shows.
    const bool chatShown = _chatButton->isChecked() && LiveChatUC() && _player && _player->IsFullWindow();
    // Three things must hold at once: the button is checked, a chat has been borrowed, and the
    // element is in full window. The button alone shows nothing.
    _chatBorder->setVisible(chatShown);
    const int chatBottom = _controlPanel->isVisible() ? _controlPanel->y() : area.height();
    _chatBorder->setGeometry(area.width() - ChatOverlayWidth, 0, ChatOverlayWidth, chatBottom);
    // The order of the two raises matters: the preview box comes last and so lies over the chat
    // where they meet.
    _chatBorder->raise();
    _previewBox->raise();
}

// ---- The media player ----------------------------------------------------------------------

void CustomPlaybackControls::SetPlayer(Platform::MediaPlayerElement* element)
{
    // The element and its media player are separate senders, so both are disconnected. Otherwise a
    // player no longer shown would go on moving the sliders.
    if (_player) {
        disconnect(_player, nullptr, this, nullptr);
        if (auto* old = _player->MediaPlayer())
            disconnect(old, nullptr, this, nullptr);
    }
    _player = element;
    // A null element is a valid way to detach: the methods that command the player check for one
    // and then do nothing.
    if (!element)
        return;
    connect(element, &Platform::MediaPlayerElement::IsFullWindowChanged, this,
        &CustomPlaybackControls::FullWindowChanged);
    auto* player = element->MediaPlayer();
    if (!player)
        return;
    connect(player, &Platform::PlaybackSession::PlaybackStateChanged, this,
        &CustomPlaybackControls::PlaybackStateChanged);
    connect(player, &Platform::PlaybackSession::PlaybackRateChanged, this,
        &CustomPlaybackControls::PlaybackRateChanged);
    connect(player, &Platform::MediaPlayer::VolumeChanged, this, &CustomPlaybackControls::VolumeChanged);
    connect(player, &Platform::MediaPlayer::IsMutedChanged, this, &CustomPlaybackControls::VolumeChanged);
    connect(player, &Platform::PlaybackSession::PositionChanged, this, &CustomPlaybackControls::PositionChanged);
    connect(player, &Platform::PlaybackSession::NaturalDurationChanged, this,
        &CustomPlaybackControls::PositionChanged);
    // Signals report only later changes, so the present state is fetched once by hand.
    PlaybackStateChanged();
    PositionChanged();
    // Without the block, the slider would send its whole percent back and round the player's
    // volume: 0.333 shows as 33 and would return as 0.33.
    _volumeSlider->blockSignals(true);
    _volumeSlider->setValue(static_cast<int>(std::lround(player->Volume() * 100)));
    _volumeSlider->blockSignals(false);
}

// Null both without an element and for an element that has no media player, so callers need a
// single check.
Platform::MediaPlayer* CustomPlaybackControls::MediaPlayer() const
{
    return _player ? _player->MediaPlayer() : nullptr;
}

void CustomPlaybackControls::PlaybackStateChanged()
{
    auto* player = MediaPlayer();
    const bool playing = player && player->PlaybackState() == Platform::MediaPlaybackState::Playing;
    if (playing)
        SetGlyph(_playPauseButton, QStringLiteral("media-playback-pause"), tr("Pause"));
    else
        SetGlyph(_playPauseButton, QStringLiteral("media-playback-start"), tr("Play"));
}

// Keeps the player at the speed chosen in the list. The flag set by SpeedGV_SelectionChanged marks
// a change that came from the list; it is used up here, once, and nothing is corrected.
void CustomPlaybackControls::PlaybackRateChanged()
{
    auto* player = MediaPlayer();
    if (!player)
        return;
    if (_rateChangedByUser) {
        _rateChangedByUser = false;
        return;
    }
    // A rate set from elsewhere (a seek sets 1) gives way to the chosen speed.
    const int index = _speedList->currentIndex();
    // The comparison also ends the exchange: once the rate set here is reported back, it equals
    // the chosen one and nothing more is set.
    if (index >= 0 && index < _speedLs.size() && player->PlaybackRate() != _speedLs[index])
        player->SetPlaybackRate(_speedLs[index]);
}

// Serves both the volume and the mute signal, so it reads both values again and does not depend on
// which one changed. A volume of 0.35 puts the slider at 35 and shows the medium icon.
void CustomPlaybackControls::VolumeChanged()
{
    auto* player = MediaPlayer();
    if (!player)
        return;
    const double volume = player->Volume();
    _volumeSlider->blockSignals(true);
    _volumeSlider->setValue(static_cast<int>(std::lround(volume * 100)));
    _volumeSlider->blockSignals(false);
    _muteButton->setChecked(player->IsMuted());
    SetGlyph(_muteButton, VolumeIcon(volume, player->IsMuted()), player->IsMuted() ? tr("Unmute") : tr("Mute"));
    ShowVolumeOverlay();
}

// A volume of 0 is shown as muted too, even when the mute switch is off, in line with VolumeIcon.
void CustomPlaybackControls::ShowVolumeOverlay()
{
    auto* player = MediaPlayer();
    if (!player)
        return;
    const bool muted = player->IsMuted() || player->Volume() <= 0;
    _volumeOverlay->setProperty("state", muted ? QStringLiteral("MuteState") : QStringLiteral("VolumeState"));
    _volumeOverlay->setText(muted ? tr("Muted") : tr("Volume %1%").arg(std::lround(player->Volume() * 100)));
    // The text has just changed width, so the label is resized before it is centred; otherwise it
    // would be placed by its old size.
    _volumeOverlay->adjustSize();
    _volumeOverlay->move((width() - _volumeOverlay->width()) / 2, _infoGrid->sizeHint().height() + 12);
    _volumeOverlay->show();
    _volumeOverlay->raise();
    // Each showing takes a new number, and a wait hides the label only if its number is still the
    // latest. With changes at 0 and 2000 ms, the wait ending at 3000 finds a newer number and does
    // nothing, and the label goes at 5000.
    const quint64 generation = ++_volumeGeneration;
    _clock->After(VolumeOverlayMs, this, [this, generation] {
        if (generation == _volumeGeneration)
            _volumeOverlay->hide();
    });
}

// Both bars count in milliseconds, so a duration of 90.5 seconds gives a maximum of 90500. With
// the duration unknown (0) the maximum and the value are both 0.
void CustomPlaybackControls::PositionChanged()
{
    auto* player = MediaPlayer();
    if (!player)
        return;
    const double duration = player->NaturalDuration().count();
    const double position = player->Position().count();
    const int maximum = Milliseconds(duration);
    if (_progressSlider->maximum() != maximum) {
        _progressSlider->setMaximum(maximum);
        // Set directly, because the progress bar passes its maximum on only when its value
        // changes. During a press the seek bar keeps the scale the thumb is being dragged on.
        if (!_seekPressed)
            _seekBar->setMaximum(maximum);
    }
    // The maximum is already up to date here; set the other way round, a position beyond the old
    // maximum would be cut off.
    _progressSlider->setValue(std::min(Milliseconds(position), maximum));
    // SetIsLive hides the label for a live stream, so its text is left alone then.
    if (!_isLive)
        _timeText->setText(PlaybackMath::TimeLabel(position) + QStringLiteral(" / ") + PlaybackMath::TimeLabel(duration));
}

// ---- Buttons and lists ---------------------------------------------------------------------

void CustomPlaybackControls::PlayPause()
{
    auto* player = MediaPlayer();
    if (!player)
        return;
    // Read once, before the command, so that the icon and the action agree: a playing video
    // flashes the pause sign and is paused.
    const bool playing = player->PlaybackState() == Platform::MediaPlaybackState::Playing;
    _playAniIcon->setPixmap(QIcon::fromTheme(playing ? QStringLiteral("media-playback-pause")
                                                     : QStringLiteral("media-playback-start"))
                                .pixmap(48, 48));
    Flash(_playAniIcon);
    if (playing)
        player->Pause();
    else
        player->Play();
}

void CustomPlaybackControls::Flash(QWidget* overlay)
{
    // A ripple label sits in a clipping host that is itself hidden, so the host is what must be
    // shown; an overlay lying directly on the controls is shown itself.
    QWidget* shown = overlay->parentWidget() == this ? overlay : overlay->parentWidget();
    shown->show();
    shown->raise();
    // The counter is shared, but each overlay remembers its own latest number. If rewind flashes
    // as 1, play as 2 and rewind again as 3, the first wait finds 3 on the rewind host and leaves
    // it, while play still hides on time.
    const quint64 generation = ++_flashGeneration;
    shown->setProperty("flash", generation);
    _clock->After(FlashMs, this, [shown, generation] {
        if (shown->property("flash").toULongLong() == generation)
            shown->hide();
    });
}

// Counts from the player's position and leaves the limits to SeekTo. Ten seconds back from 4 asks
// for -6, which lands at 0 in a recorded video.
void CustomPlaybackControls::SeekBy(double seconds)
{
    if (auto* player = MediaPlayer())
        SeekTo(player->Position().count() + seconds);
}

void CustomPlaybackControls::SeekTo(double seconds)
{
    auto* player = MediaPlayer();
    if (!player)
        return;
    // An empty result means the seek must not move, so the position is left untouched instead of
    // being set again.
    const auto target
        = PlaybackMath::SeekTarget(seconds, player->NaturalDuration().count(), _isLive, player->SeekableRanges());
    if (target)
        player->SetPosition(Platform::PlaybackSession::Seconds(*target));
}

// Returns early when the player already has this speed. The flag must be raised only if a rate
// change follows, or it would stay up and swallow the next change from elsewhere.
void CustomPlaybackControls::SpeedGV_SelectionChanged(int index)
{
    if (index < 0 || index >= _speedLs.size())
        return;
    const double speed = _speedLs[index];
    auto* player = MediaPlayer();
    if (!player || player->PlaybackRate() == speed)
        return;
    _rateChangedByUser = true;
    player->SetPlaybackRate(speed);
}

// Each LoadUrls clears the other kind's list, so at most one of the two holds entries and shows
// which signal to send. The index fits because the lists were filled in the same order as the box.
void CustomPlaybackControls::QualityGV_Activated(int index)
{
    if (index >= 0 && index < _qualities.size())
        emit QualityPicked(_qualities[index]);
    else if (index >= 0 && index < _clipQualities.size())
        emit ClipQualityPicked(_clipQualities[index]);
}

// Jumps to the end of the last seekable range. With no range there is no known live point, and the
// position stays.
void CustomPlaybackControls::LivePanel_Click()
{
    auto* player = MediaPlayer();
    if (!player)
        return;
    const auto ranges = player->SeekableRanges();
    if (!ranges.isEmpty())
        player->SetPosition(ranges.last().End);
}

// Only asks for the change. The buttons and the chat follow from IsFullWindowChanged, so a switch
// made elsewhere takes the same path through FullWindowChanged.
void CustomPlaybackControls::ToggleFullWindow()
{
    if (_player)
        _player->SetIsFullWindow(!_player->IsFullWindow());
}

void CustomPlaybackControls::FullWindowChanged(bool fullWindow)
{
    if (fullWindow)
        SetGlyph(_fullWindowButton, QStringLiteral("view-restore"), tr("Leave full window"));
    else
        SetGlyph(_fullWindowButton, QStringLiteral("view-fullscreen"), tr("Full window"));
    _chatButton->setVisible(fullWindow && !_isPopUp);
    if (fullWindow && !_isPopUp) {
        // A setting that was never stored counts as true. When it is false the button is left as
        // it was, so the user's last choice holds.
        if (Shared::Settings::GetValueAs<bool>(Shared::Settings::ShowChatKey).value_or(true))
            _chatButton->setChecked(true);
        QFrame* home = PlayerView::ChatBorder;
        // The page may have no border at the moment, or one without a chat; then nothing is
        // borrowed and LayOut keeps the chat area hidden.
        auto* chat = home ? home->findChild<LiveChat*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        if (chat) {
            if (home->layout())
                home->layout()->removeWidget(chat);
            chat->SetFullScreenMode(true);
            chat->setFixedWidth(ChatOverlayWidth);
            // Adding the chat to this layout also makes it a child of _chatBorder, and that
            // parentage is the only record that it is on loan.
            _chatBorder->layout()->addWidget(chat);
            chat->show();
        }
    } else {
        // Reached on leaving full window, and for a pop-up on either change; with no chat on loan
        // it does nothing.
        ReturnChat();
    }
    // Comes last because the visibility of the chat area depends on whether a chat was borrowed or
    // returned just above.
    LayOut();
}

// Undoes the borrowing in FullWindowChanged step by step. It may be called at any time, as it ends
// at once when no chat is on loan.
void CustomPlaybackControls::ReturnChat()
{
    LiveChat* chat = LiveChatUC();
    if (!chat)
        return;
    chat->SetFullScreenMode(false);
    _chatBorder->layout()->removeWidget(chat);
    // A fixed width sets the minimum and the maximum alike, so both are released; otherwise the
    // chat would stay 220 wide on the page.
    chat->setMinimumWidth(0);
    chat->setMaximumWidth(QWIDGETSIZE_MAX);
    if (QFrame* home = PlayerView::ChatBorder) {
        chat->setParent(home);
        if (home->layout())
            home->layout()->addWidget(chat);
        // Qt hides a widget when its parent changes, so the chat has to be shown again.
        chat->show();
    }
}

// Looks among direct children only, so the answer is exactly the chat lent to this border, or null
// when there is none.
LiveChat* CustomPlaybackControls::LiveChatUC() const
{
    return _chatBorder->findChild<LiveChat*>(QString(), Qt::FindDirectChildrenOnly);
}

void CustomPlaybackControls::PipButton_Click()
{
    auto& view = Platform::ApplicationView::GetForCurrentView();
    // Read before the switch is requested: the same button enters from the default mode and goes
    // back to it from another one.
    const bool entering = view.ViewMode() == Platform::ApplicationViewMode::Default;
    _theaterButton->setVisible(!entering && !_isPopUp);
    _hideChatButton->setVisible(!entering && !_isPopUp);
    // Unlike the two buttons above, this one returns for a pop-up as well, since a pop-up may use
    // full window.
    _fullWindowButton->setVisible(!entering);
    // The element's host, the player with its overlays, goes into the compact window.
    QWidget* player = _player && _player->parentWidget() ? _player->parentWidget() : _player;
    view.TryEnterViewModeAsync(
        entering ? Platform::ApplicationViewMode::CompactOverlay : Platform::ApplicationViewMode::Default, player);
}

// ---- Loading -------------------------------------------------------------------------------

void CustomPlaybackControls::SetIsLive(bool live)
{
    // The flag does more than change the look: SeekTo passes it on to choose between the limits of
    // a recording and the seekable ranges.
    _isLive = live;
    _livePanel->setVisible(live);
    _timeText->setVisible(!live);
    if (live)
        HidePreview();
}

void CustomPlaybackControls::SetIsPopUp(bool popUp)
{
    // Kept because FullWindowChanged and PipButton_Click set the same buttons again later and must
    // leave them hidden for a pop-up.
    _isPopUp = popUp;
    // A pop-up's player never changes the page's modes.
    _theaterButton->setVisible(!popUp);
    _hideChatButton->setVisible(!popUp);
    // The chat button belongs to full window on the page, so it needs an element that is in full
    // window now and not merely the absence of a pop-up.
    _chatButton->setVisible(!popUp && _player && _player->IsFullWindow());
}

void CustomPlaybackControls::LoadUrls(const QList<CorvaneApi::StreamSource>& urls, std::optional<qsizetype> playing)
{
    // The clip list is emptied so that the two kinds never hold entries together.
    _clipQualities.clear();
    FillQualityList(
        _qualityList, urls, _qualities, playing, [](const CorvaneApi::StreamSource& s) { return qint64(s.Height); },
        [](const CorvaneApi::StreamSource& s) { return s.Quality; });
}

void CustomPlaybackControls::LoadUrls(
    const QList<CorvaneApi::GplData::Models::ClipQuality>& qualities, std::optional<qsizetype> playing)
{
    using CorvaneApi::GplData::Models::ClipQuality;
    // QualityGV_Activated looks at the stream list first, so entries left there would be picked in
    // place of a clip's.
    _qualities.clear();
    FillQualityList(
        _qualityList, qualities, _clipQualities, playing, [](const ClipQuality& q) { return q.Quality; },
        [](const ClipQuality& q) {
            // Named as the stream variants are: the height, then the frame rate where it is known.
            QString name = QString::number(q.Quality) + u'p';
            // A height of 1080 at 60 frames gives "1080p60"; 720 with a rate of 0 stays "720p".
            if (q.FrameRate > 0)
                name += QString::number(q.FrameRate);
            return name;
        });
}

void CustomPlaybackControls::SetIsPipVisible(bool visible)
{
    _pipButton->setVisible(visible);
}

// The index counts in the sorted list, lowest height first, and not in the order handed to
// LoadUrls; it is -1 when nothing is selected.
int CustomPlaybackControls::SelectedQuality() const
{
    return _qualityList->currentIndex();
}

// A missing title or picture leaves the one already shown, while the viewer count is written on
// each call that shows the strip. Hiding the strip changes none of its contents.
void CustomPlaybackControls::UpdateSreamIfo(
    bool showInfo, std::optional<QString> title, qint64 viewers, std::optional<QString> profileImg)
{
    _infoGrid->setVisible(showInfo);
    _infoGrid->setProperty("shown", showInfo);
    if (!showInfo)
        return;
    if (title)
        _titleText->setText(*title);
    _viewersText->setText(NumberConverter().Convert(QVariant::fromValue(viewers)));
    if (profileImg) {
        const QUrl address(*profileImg);
        // The address is noted before the picture is requested, so the Loaded handler can
        // recognise it and fill the label if the picture arrives later.
        _profileImg->setProperty("source", address);
        _profileImg->setPixmap(Platform::ImageEx::Shared().Load(address, _profileImg->size()));
    }
    // New contents can change the strip's height, and the volume label is placed just below it.
    LayOut();
}

} // namespace Corvane
