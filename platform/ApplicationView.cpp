#include "ApplicationView.h"

#include <QGuiApplication>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace Platform {

namespace {

// The compact overlay's size: a small 16:9 picture.
constexpr QSize OverlaySize(480, 270);

} // namespace

ApplicationView& ApplicationView::GetForCurrentView()
{
    static ApplicationView* view = [] {
        auto* created = new ApplicationView;
        if (QCoreApplication* app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return *view;
}

void ApplicationView::SetWindow(QWidget* mainWindow)
{
    if (_window)
        _window->removeEventFilter(this);
    _window = mainWindow;
    _fullScreen = mainWindow && mainWindow->isFullScreen();
    _viewMode = ApplicationViewMode::Default;
    if (mainWindow)
        mainWindow->installEventFilter(this);
}

bool ApplicationView::IsFullScreenMode() const
{
    return _window && _window->isFullScreen();
}

bool ApplicationView::TryEnterFullScreenMode()
{
    if (!_window)
        return false;
    if (_window->isFullScreen())
        return true;
    if (_viewMode == ApplicationViewMode::CompactOverlay)
        LeaveCompactOverlay();
    _maximizedBeforeFullScreen = _window->isMaximized();
    _window->setWindowState((_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
    return _window->isFullScreen();
}

void ApplicationView::ExitFullScreenMode()
{
    if (!_window || !_window->isFullScreen())
        return;
    Qt::WindowStates state = _window->windowState() & ~Qt::WindowFullScreen;
    if (_maximizedBeforeFullScreen)
        state |= Qt::WindowMaximized;
    _window->setWindowState(state);
}

bool ApplicationView::IsViewModeSupported(ApplicationViewMode mode) const
{
    if (mode == ApplicationViewMode::Default)
        return true;
    // Wayland gives clients no way to stay on top; the X11 window managers honour the hint.
    // The offscreen platform of the tests keeps whatever flags a window asks for.
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("offscreen");
}

QCoro::Task<bool> ApplicationView::TryEnterViewModeAsync(ApplicationViewMode mode)
{
    if (!_window || !IsViewModeSupported(mode))
        co_return false;
    if (mode == _viewMode)
        co_return true;
    if (mode == ApplicationViewMode::Default) {
        LeaveCompactOverlay();
        co_return true;
    }
    if (_window->isFullScreen())
        ExitFullScreenMode();
    _maximizedBeforeOverlay = _window->isMaximized();
    _geometryBeforeOverlay = _window->normalGeometry();
    if (_maximizedBeforeOverlay)
        _window->showNormal();
    ReapplyFlags(_window->windowFlags() | Qt::WindowStaysOnTopHint);
    _window->resize(OverlaySize);
    _viewMode = ApplicationViewMode::CompactOverlay;
    emit ViewModeChanged(_viewMode);
    co_return true;
}

void ApplicationView::LeaveCompactOverlay()
{
    if (!_window || _viewMode == ApplicationViewMode::Default)
        return;
    ReapplyFlags(_window->windowFlags() & ~Qt::WindowStaysOnTopHint);
    if (_geometryBeforeOverlay.isValid())
        _window->setGeometry(_geometryBeforeOverlay);
    if (_maximizedBeforeOverlay)
        _window->showMaximized();
    _viewMode = ApplicationViewMode::Default;
    emit ViewModeChanged(_viewMode);
}

void ApplicationView::ReapplyFlags(Qt::WindowFlags flags)
{
    if (_window->windowFlags() == flags)
        return;
    // Changing a window's flags hides it; it comes back in the same place.
    const bool visible = _window->isVisible();
    _window->setWindowFlags(flags);
    if (visible)
        _window->show();
}

void ApplicationView::SetTitle(const QString& title)
{
    if (_window)
        _window->setWindowTitle(title);
}

bool ApplicationView::eventFilter(QObject* watched, QEvent* event)
{
    if (_window && watched == _window.data())
        return FilterWindowEvent(event);
    return false;
}

bool ApplicationView::FilterWindowEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        emit Activated(true);
        break;
    case QEvent::WindowDeactivate:
        emit Activated(false);
        break;
    case QEvent::WindowStateChange:
        if (_window->isFullScreen() != _fullScreen) {
            _fullScreen = _window->isFullScreen();
            emit FullScreenModeChanged(_fullScreen);
        }
        break;
    case QEvent::Close: {
        // The window may still refuse to close; whether it did is known once it has handled
        // the event.
        QPointer<QWidget> window = _window;
        QMetaObject::invokeMethod(
            this,
            [this, window] {
                if (!window || !window->isVisible())
                    emit Consolidated();
            },
            Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace Platform
