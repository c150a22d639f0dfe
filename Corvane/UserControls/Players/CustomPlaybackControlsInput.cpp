// The input side of the playback controls: the window's keys, a game controller's buttons,
// the mouse's auto-hide of the panel, taps and swipes on the picture, and the seek bar with its
// preview box.
#include "CustomPlaybackControls.h"

#include "App.h"
#include "ApplicationView.h"
#include "Controls/GestureInterpreter.h"
#include "Controls/PlaybackMath.h"
#include "Controls/SeekBar.h"
#include "Controls/WaitClock.h"
#include "Data/Global.h"
#include "ImageEx.h"
#include "MediaPlayer.h"
#include "MediaPlayerElement.h"
#include "UserControls/Chat/LiveChat.h"
#include "Views/PlayerView.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>

namespace Corvane {

namespace {

// Length of the wait that PointerMoved starts, so it runs from the last mouse move or from a tap
// that brought the panel up. A controller press waits the longer time below.
constexpr int PointerHideMs = 3000;
constexpr int GamepadHideMs = 4000;

// Whether typing into `widget` writes text: such keys are the text box's, never the player's.
bool IsTextEntry(const QWidget* widget)
{
    if (!widget)
        return false;
    // A line edit or spin box counts even when read-only, whereas the two multi-line editors below
    // count only while they can be edited.
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    // The viewport of a text edit receives its keys through its parent.
    return widget->parentWidget() && (qobject_cast<const QTextEdit*>(widget->parentWidget())
        || qobject_cast<const QPlainTextEdit*>(widget->parentWidget()))
        && IsTextEntry(widget->parentWidget());
}

bool IsCompactOverlay()
{
    return Platform::ApplicationView::GetForCurrentView().ViewMode() == Platform::ApplicationViewMode::CompactOverlay;
}

} // namespace

bool CustomPlaybackControls::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // TakesKeys and the cast further down treat the receiver as a widget without checking it,
        // so other objects have to drop out here.
        if (!watched->isWidgetType())
            break;
        // From here HandleKey decides: true swallows the key, false lets it go on to the receiver.
        if (TakesKeys(watched))
            return HandleKey(static_cast<QKeyEvent*>(event));
        // A button of these controls that kept the focus under a pop-up player gets no keys.
        if (isAncestorOf(static_cast<QWidget*>(watched)) && IsCoveredByPopUp())
            return true;
        break;
    case QEvent::MouseMove: {
        // Mouse events made from touch or pen carry another device type and are left out, so a
        // finger on the picture does not count as pointer movement. The move itself is not
        // consumed.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == this || isAncestorOf(widget))
            && static_cast<QMouseEvent*>(event)->pointingDevice()->type() == QInputDevice::DeviceType::Mouse)
            PointerMoved();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Keys ----------------------------------------------------------------------------------

bool CustomPlaybackControls::TakesKeys(QObject* receiver) const
{
    // HandleKey uses the element and its media player without testing them again, so both must be
    // checked here first.
    if (_isPopUp || !_player || !MediaPlayer() || !_player->isVisible())
        return false;
    auto* widget = static_cast<QWidget*>(receiver);
    // The focused widget is tested as well as the receiver: Qt offers a key that a widget ignores
    // to its parents in turn, and the parent of a text box is not itself a text entry.
    if (widget->window() != window() || IsTextEntry(widget) || IsTextEntry(QApplication::focusWidget()))
        return false;
    return !IsCoveredByPopUp();
}

bool CustomPlaybackControls::IsCoveredByPopUp() const
{
    // A pop-up player (the clip overlay) over this one takes the window's keys from it.
    for (const auto* other : window()->findChildren<CustomPlaybackControls*>())
        if (other != this && other->IsPopUp() && other->isVisible())
            return true;
    return false;
}

// Returns whether the key is used up. A shortcut that belongs to the player is used up even when
// it can do nothing at the moment, such as F without a source, so the press does not also reach
// the focused widget.
bool CustomPlaybackControls::HandleKey(QKeyEvent* event)
{
    // On the console the pad is handled by HandleGamepadButton instead.
    if (App::Device() == DeviceFamily::Xbox)
        return false;
    auto* player = MediaPlayer();
    // Compared for equality, not tested as a flag, so combinations such as Ctrl+C or Alt+Left stay
    // with the receiver.
    const bool main = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::ShiftModifier;
    if (!main)
        return false;
    // Full window and theater mode need a loaded source and a maximized player.
    const bool pageModes = player->Source() && PlayerView::PlayerState == PlayerVisibilityStates::Maximized;
    switch (event->key()) {
    case Qt::Key_Escape:
        // Outside full window Escape is passed on, so whatever else listens for it still gets it.
        if (!_player->IsFullWindow())
            return false;
        _player->SetIsFullWindow(false);
        return true;
    case Qt::Key_Space:
    case Qt::Key_K:
        PlayPause();
        return true;
    case Qt::Key_Left:
    case Qt::Key_J:
        _rewindAni->setText(QStringLiteral("5"));
        Flash(_rewindAni);
        SeekBy(-5);
        return true;
    case Qt::Key_Right:
    case Qt::Key_L:
        _forwardAni->setText(QStringLiteral("5"));
        Flash(_forwardAni);
        SeekBy(5);
        return true;
    case Qt::Key_Home:
        SeekTo(0);
        return true;
    case Qt::Key_0:
        if (event->modifiers() & Qt::KeypadModifier)
            return false;
        SeekTo(0);
        return true;
    // Goes to 10 s before the end: with a length of 600 s, to 590 s.
    case Qt::Key_End:
        // With the length unknown there is no end to go to.
        if (player->NaturalDuration().count() > 0)
            SeekTo(player->NaturalDuration().count() - 10);
        return true;
    case Qt::Key_Up:
        player->SetVolume(PlaybackMath::VolumeUp(player->Volume()));
        return true;
    case Qt::Key_Down:
        player->SetVolume(PlaybackMath::VolumeDown(player->Volume()));
        return true;
    case Qt::Key_C:
        if (_chatButton->isVisible())
            _chatButton->toggle();
        return true;
    case Qt::Key_F:
    case Qt::Key_F11:
        if (pageModes)
            ToggleFullWindow();
        return true;
    case Qt::Key_T:
        if (pageModes)
            Global::UpdatePCTheaterMode();
        return true;
    default:
        return false;
    }
}

void CustomPlaybackControls::HandleGamepadButton(GamepadButton button)
{
    if (App::Device() != DeviceFamily::Xbox || _isPopUp || !_player)
        return;
    const bool fullWindow = _player->IsFullWindow();
    // Focus alone is enough to get in here, because A on the focused bar is what engages it. The
    // switch and the panel code below still run afterwards.
    if (_seekEngaged || _seekBar->hasFocus()) {
        // A twentieth of the bar per press: 50 for a maximum of 1000. A maximum under 20 would
        // divide to 0 and the bar would not move, hence the lower limit of 1.
        const int step = std::max(1, _seekBar->maximum() / 20);
        // One chain of else-ifs, so the press of A that engages the bar cannot release it again in
        // the same call.
        if (button == GamepadButton::A && !_seekEngaged)
            SeekBar_Engaged();
        else if ((button == GamepadButton::A || button == GamepadButton::B) && _seekEngaged)
            SeekBar_Disengaged();
        else if (_seekEngaged && button == GamepadButton::DPadLeft)
            _seekBar->setValue(_seekBar->value() - step);
        else if (_seekEngaged && button == GamepadButton::DPadRight)
            _seekBar->setValue(_seekBar->value() + step);
    }
    switch (button) {
    case GamepadButton::X:
        if (fullWindow)
            if (LiveChat* chat = LiveChatUC())
                chat->Focus();
        break;
    case GamepadButton::RightThumbstickPress:
    case GamepadButton::RightThumbstickUp:
    case GamepadButton::RightThumbstickDown:
    case GamepadButton::RightThumbstickLeft:
    case GamepadButton::RightThumbstickRight:
        if (fullWindow)
            _chatButton->toggle();
        break;
    default:
        break;
    }
    // B does its work on the seek bar above but does not bring the panel up, and neither does any
    // button while the player is minimized.
    if (button == GamepadButton::B || PlayerView::PlayerState == PlayerVisibilityStates::Minmized)
        return;
    ShowControls();
    // The counter is shared with PointerMoved, so a later press or mouse move outdates this wait.
    // Presses at 0 s and 3 s hide the panel at 7 s, not at 4 s.
    const quint64 generation = ++_hideGeneration;
    _clock->After(GamepadHideMs, this, [this, generation] {
        if (generation == _hideGeneration)
            HideControls();
    });
}

// ---- Pointer and auto-hide -----------------------------------------------------------------

void CustomPlaybackControls::enterEvent(QEnterEvent* event)
{
    _isPointerIn = true;
    if (event->pointingDevice()->type() == QInputDevice::DeviceType::Mouse)
        ShowControls();
    QWidget::enterEvent(event);
}

void CustomPlaybackControls::leaveEvent(QEvent* event)
{
    // A hide wait may still be running. When it ends, SetCursorHidden finds this flag false and
    // leaves the cursor alone.
    _isPointerIn = false;
    // A list opened from the panel takes the pointer without the viewer leaving the player.
    if (!QApplication::activePopupWidget())
        HideControls();
    // Done even when an open list keeps the panel up, so a blank cursor is not left set on the
    // player.
    SetCursorHidden(false);
    QWidget::leaveEvent(event);
}

void CustomPlaybackControls::PointerMoved()
{
    if (!_player)
        return;
    SetCursorHidden(false);
    ShowControls();
    // Waits are outdated, not cancelled: with moves at 0 s and 1 s, the wait ending at 3 s finds a
    // newer number and does nothing, and the panel goes at 4 s. A wait that ends during a seek or
    // with a list open is not renewed; the next move starts another.
    const quint64 generation = ++_hideGeneration;
    _clock->After(PointerHideMs, this, [this, generation] {
        if (generation != _hideGeneration)
            return;
        // Not while the viewer is seeking or has a list of the panel open.
        if (_seekPressed || QApplication::activePopupWidget())
            return;
        HideControls();
        SetCursorHidden(true);
    });
}

bool CustomPlaybackControls::IsPanelShown() const
{
    // Asks for the panel's own hidden flag. isVisible would also be false while a parent is not
    // shown, although the panel itself was never hidden.
    return !_controlPanel->isHidden();
}

void CustomPlaybackControls::ShowControls()
{
    // PointerMoved calls this for every mouse move. Without the early return each move would lay
    // out again and, in full window, pull the focus back to the play button.
    if (IsPanelShown())
        return;
    _controlPanel->show();
    // The "shown" property remembers whether the strip is wanted, since HideControls hides it
    // together with the panel. If the property is unset it reads as false and the strip stays
    // hidden.
    _infoGrid->setVisible(_infoGrid->property("shown").toBool());
    LayOut();
    if (_player && _player->IsFullWindow())
        _playPauseButton->setFocus(Qt::OtherFocusReason);
}

void CustomPlaybackControls::HideControls()
{
    _controlPanel->hide();
    _infoGrid->hide();
    HidePreview();
    LayOut();
}

void CustomPlaybackControls::SetCursorHidden(bool hidden)
{
    if (hidden && _isPointerIn)
        setCursor(Qt::BlankCursor);
    else if (!hidden)
        unsetCursor();
}

// ---- Taps and swipes -----------------------------------------------------------------------

void CustomPlaybackControls::TapRect_Tapped()
{
    // Marks a tap still waiting to become play or pause. TapRect_DoubleTapped clears the mark, and
    // the wait below then does nothing.
    _singleTap = true;
    if (!IsPanelShown()) {
        // A tap on a bare picture only brings the panel up.
        PointerMoved();
        return;
    }
    // A second tap within the double-tap interval makes this one a double tap instead.
    _clock->After(_gestures->DoubleTapInterval(), this, [this] {
        if (!_singleTap)
            return;
        _singleTap = false;
        PlayPause();
    });
}

void CustomPlaybackControls::TapRect_DoubleTapped(QPointF position)
{
    _singleTap = false;
    // The outer quarters seek and the middle half toggles full window: on a width of 800, x up to
    // 200 goes back, x from 600 goes forward. In compact overlay the middle does nothing.
    const double w = _tapRect->width();
    if (position.x() <= w / 4) {
        _rewindAni->setText(QStringLiteral("10"));
        Flash(_rewindAni);
        SeekBy(-10);
    } else if (position.x() >= 3 * w / 4) {
        _forwardAni->setText(QStringLiteral("10"));
        Flash(_forwardAni);
        SeekBy(10);
    } else if (_player && !IsCompactOverlay()) {
        ToggleFullWindow();
    }
}

void CustomPlaybackControls::TapRect_ManipulationStarted(QPointF start, QPointF translation)
{
    // Keeps the hide wait from taking the panel away and SeekBar_Hovered from moving the preview
    // box during the swipe. TapRect_ManipulationCompleted clears it.
    _seekPressed = true;
    _isRightHalfDrag = start.x() > width() / 2.0;
    // The direction is settled once, from the first translation, and holds for the whole swipe.
    // Equal amounts both ways count as horizontal.
    _isVerticalDrag = std::abs(translation.x()) < std::abs(translation.y());
    auto* player = MediaPlayer();
    if (!_isVerticalDrag) {
        _currentDelta = 0;
        if (_isLive || !player)
            return;
        const double duration = player->NaturalDuration().count();
        if (!(duration > 0))
            return;
        _seekBar->SetOpacity(1);
        const double position = player->Position().count();
        // The playing position expressed in swipe distance, where _dragLength stands for the whole
        // duration. At 120 s of 600 s and a length of 1000 this is 200; a swipe of +100 then gives
        // 300 / 1000 of the bar, which is 180 s.
        _currentDelta = position * _dragLength / duration;
        _seekBar->setMaximum(_progressSlider->maximum());
        _seekBar->setValue(static_cast<int>(std::lround(_seekBar->maximum() * position / duration)));
        ShowPreview(_seekBar->value(), _seekBar->maximum());
        // The swipe has already moved by the time it is recognized, so that first part is applied
        // at once.
        TapRect_ManipulationDelta(translation);
        return;
    }
    // The volume at the start is kept because translations are cumulative: each step is worked out
    // from this value, not from the volume the previous step set.
    if (_isRightHalfDrag)
        _currentVerticalDragDelta = player ? player->Volume() : 0;
    else
        emit VerticalDragOffsetStarted(true);
}

void CustomPlaybackControls::TapRect_ManipulationDelta(QPointF translation)
{
    auto* player = MediaPlayer();
    if (!_isVerticalDrag) {
        if (_isLive || !player || !(player->NaturalDuration().count() > 0))
            return;
        const double value = _seekBar->maximum() * (_currentDelta + translation.x()) / _dragLength;
        // Clamped so that a swipe beyond either end of the media rests at that end.
        _seekBar->setValue(static_cast<int>(std::lround(std::clamp(value, 0.0, double(_seekBar->maximum())))));
        ShowPreview(_seekBar->value(), _seekBar->maximum());
    } else if (_isRightHalfDrag) {
        if (player)
            player->SetVolume(PlaybackMath::SwipeVolume(_currentVerticalDragDelta, translation.y(), height()));
    } else {
        emit VerticalDragOffsetChanged(translation.y());
    }
}

void CustomPlaybackControls::TapRect_ManipulationCompleted(QPointF)
{
    if (_isVerticalDrag && !_isRightHalfDrag)
        emit VerticalDragOffsetcompleted(true);
    _seekPressed = false;
    auto* player = MediaPlayer();
    if (!_isVerticalDrag && !_isLive && player && player->NaturalDuration().count() > 0) {
        _seekBar->SetOpacity(0);
        player->SetPlaybackRate(1);
        // The target is read from the bar, where the last delta left it; the final translation is
        // not used.
        if (const auto time = PlaybackMath::TimeAt(_seekBar->value(), _seekBar->maximum(), player->NaturalDuration().count()))
            SeekTo(*time);
    }
    HidePreview();
}

// ---- Seek bar and previews -----------------------------------------------------------------

void CustomPlaybackControls::SeekBar_Hovered(double x, double width)
{
    if (_isLive || _seekPressed || !_player)
        return;
    // The pointer's x over the bar's width serves as value over maximum: 200 of 800 previews the
    // time a quarter of the way in.
    ShowPreview(x, width);
}

void CustomPlaybackControls::SeekBar_Released(int value)
{
    // Cleared before the checks below, so a release that seeks nowhere still ends the seeking
    // state.
    _seekPressed = false;
    HidePreview();
    auto* player = MediaPlayer();
    if (!player)
        return;
    const double duration = player->NaturalDuration().count();
    // An empty bar (the length unknown) seeks nowhere.
    const auto time = duration > 0 ? PlaybackMath::TimeAt(value, _seekBar->maximum(), duration) : std::nullopt;
    if (!time)
        return;
    // Play first: at the end of the media it starts over, which must not undo this seek.
    player->Play();
    SeekTo(*time);
    player->SetPlaybackRate(1);
}

void CustomPlaybackControls::SeekBar_Engaged()
{
    _seekEngaged = true;
    // Treated like a held pointer, so hovering and the mouse's hide wait do not interfere while
    // the pad moves the bar.
    _seekPressed = true;
    // The range goes first, so the slider's value is set against the same maximum it came from.
    _seekBar->setMaximum(_progressSlider->maximum());
    _seekBar->setValue(_progressSlider->value());
    // SeekBar_Disengaged compares against this to tell a move from a bar that was left alone.
    _focusStart = _seekBar->value();
    _seekBar->SetOpacity(1);
    if (!_isLive)
        ShowPreview(_seekBar->value(), _seekBar->maximum());
}

void CustomPlaybackControls::SeekBar_Disengaged()
{
    _seekEngaged = false;
    _seekPressed = false;
    // Left where it was taken up: no seek.
    if (_seekBar->value() != _focusStart)
        SeekBar_Released(_seekBar->value());
    _seekBar->SetOpacity(_seekBar->hasFocus() ? 1 : 0);
    // SeekBar_Released hides the box too, but it is not called when the bar was not moved.
    HidePreview();
}

void CustomPlaybackControls::UpdateSlider2Pos(double value, double maximum)
{
    ShowPreview(value, maximum);
}

void CustomPlaybackControls::ShowPreview(double value, double maximum)
{
    auto* player = MediaPlayer();
    if (!player || !(maximum > 0))
        return;
    // The share of the bar turned into seconds: 300 of 1000 in a 600 s video is 180 s.
    const double time = player->NaturalDuration().count() * value / maximum;
    _thumbText->setText(PlaybackMath::TimeLabel(time));
    if (!_seekPreviews.isEmpty()) {
        using CorvaneApi::napis::Models::SeekPreview;
        const auto preview = SeekPreview::GetPreview(time, _seekPreviews, _seekUrl, !IsCompactOverlay());
        if (preview) {
            const QSize cell(static_cast<int>(preview->Data.Width), static_cast<int>(preview->Data.Height));
            _previewImage->setFixedSize(cell);
            // The sheet's name as the document gives it, resolved against the document.
            const QString name = preview->Url.mid(SeekPreview::GetServer(_seekUrl).size());
            SetPreviewPicture(QUrl(_seekUrl).resolved(QUrl(name)), QRect(preview->Position.toPoint(), cell));
        }
    } else {
        // Without storyboards the box keeps a blank picture area and shows the time only.
        _previewImage->setFixedSize(160, 90);
        _previewImage->clear();
        _previewSheet.clear();
    }
    // The box has to take its new size before its width and height are used to place it below.
    _previewBox->adjustSize();
    // The box is moved in the coordinates of these controls, so the bar's corner is mapped into
    // them first.
    const QPoint bar = _seekBar->mapTo(this, QPoint(0, 0));
    const auto left = PlaybackMath::PreviewLeft(_seekBar->width(), value, maximum, _previewBox->width());
    if (!left)
        return;
    _previewBox->move(bar.x() + *left, bar.y() - _previewBox->height() - 4);
    _previewBox->show();
    _previewBox->raise();
}

void CustomPlaybackControls::SetPreviewPicture(const QUrl& sheet, QRect cell)
{
    // Checked here although LoadSeekPreviews checked the document's address: a sheet name that is
    // itself a full address replaces that address when resolved, scheme included.
    const bool web = sheet.scheme() == QLatin1String("https") || sheet.scheme() == QLatin1String("http");
    if (!web) {
        _previewSheet.clear();
        _previewImage->clear();
        return;
    }
    // Sheet and cell are recorded before loading, so that a sheet arriving later can still be
    // matched and cut to the cell wanted last.
    _previewSheet = sheet;
    _previewCell = cell;
    const QPixmap pixmap = Platform::ImageEx::Shared().Load(sheet, QSize());
    // Until the sheet is in, the box keeps the picture it had; Loaded brings the new one.
    if (!pixmap.isNull())
        _previewImage->setPixmap(pixmap.copy(cell));
}

void CustomPlaybackControls::HidePreview()
{
    _previewBox->hide();
}

QCoro::Task<> CustomPlaybackControls::LoadSeekPreviews(QString url)
{
    // The controls can be destroyed while the download is awaited. After the await this pointer
    // must be tested before any member is touched.
    QPointer<CustomPlaybackControls> self(this);
    // Taken before the await. If it is 4 here and ClearSeekPreviews makes it 5 meanwhile, the
    // result belongs to an earlier video and is dropped.
    const quint64 generation = _previewGeneration;
    const QUrl address(url);
    if (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http"))
        co_return;
    try {
        auto previews = co_await CorvaneApi::napis::Models::SeekPreview::GetSeeks(url);
        if (!self || generation != _previewGeneration)
            co_return;
        // The list and its address are set together, because ShowPreview resolves the sheet names
        // in the one against the other.
        _seekPreviews = std::move(previews);
        _seekUrl = url;
    } catch (...) {
        // A video without readable storyboards shows the time only.
    }
}

void CustomPlaybackControls::ClearSeekPreviews()
{
    // Outdates a load still under way, which would otherwise fill the list emptied here with
    // another video's pictures.
    ++_previewGeneration;
    _seekPreviews.clear();
    _seekUrl.clear();
    _previewSheet.clear();
    _previewImage->clear();
    HidePreview();
}

} // namespace Corvane
