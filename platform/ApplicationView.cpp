#include "ApplicationView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace Platform {

namespace {

// The compact overlay's size: a small 16:9 picture.
constexpr QSize OverlaySize(480, 270);
// Room left for the compact window's frame between it and the screen's edges.
constexpr int OverlayMargin = 24;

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
    LeaveCompactOverlay();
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

QCoro::Task<bool> ApplicationView::TryEnterViewModeAsync(ApplicationViewMode mode, QWidget* content)
{
    if (!_window || !IsViewModeSupported(mode))
        co_return false;
    if (mode == _viewMode)
        co_return true;
    if (mode == ApplicationViewMode::Default) {
        LeaveCompactOverlay();
        co_return true;
    }
    if (!content || content == _window || !content->parentWidget())
        co_return false;
    if (_window->isFullScreen())
        ExitFullScreenMode();
    _maximizedBeforeOverlay = _window->isMaximized();
    _geometryBeforeOverlay = _window->normalGeometry();
    _visibleBeforeOverlay = _window->isVisible();

    _content = content;
    _contentParent = content->parentWidget();
    _contentGeometry = content->geometry();
    _contentVisible = content->isVisibleTo(_contentParent);
    // Widgets stack in the order of their parent's children: the next widget after this one
    // is the one just above it.
    _contentAbove = nullptr;
    const QObjectList& siblings = _contentParent->children();
    for (qsizetype i = siblings.indexOf(content) + 1; i < siblings.size() && !_contentAbove; ++i)
        _contentAbove = qobject_cast<QWidget*>(siblings.at(i));

    // A window of its own, not the main window's flags: the main window keeps its frame and its
    // place, and the window system never sees it change.
    _overlay = new QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    _overlay->setObjectName(QStringLiteral("CompactOverlayWindow"));
    _overlay->setAttribute(Qt::WA_DeleteOnClose, false);
    _overlay->setWindowTitle(_window->windowTitle());
    auto* layout = new QVBoxLayout(_overlay);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    content->show();
    _overlay->resize(OverlaySize);
    // In the lower right corner of the main window's screen, clear of its edges and a panel.
    if (const QScreen* screen = _window->screen()) {
        const QRect area = screen->availableGeometry();
        _overlay->move(area.right() - OverlaySize.width() - OverlayMargin,
                       area.bottom() - OverlaySize.height() - 2 * OverlayMargin);
    }
    _overlay->installEventFilter(this);
    _overlay->show();
    _window->hide();

    _viewMode = ApplicationViewMode::CompactOverlay;
    emit ViewModeChanged(_viewMode);
    co_return true;
}

void ApplicationView::LeaveCompactOverlay()
{
    if (_viewMode == ApplicationViewMode::Default)
        return;
    if (_content && _contentParent) {
        _content->setParent(_contentParent);
        _content->setGeometry(_contentGeometry);
        if (_contentAbove && _contentAbove->parentWidget() == _contentParent)
            _content->stackUnder(_contentAbove);
        else
            _content->raise();
        _content->setVisible(_contentVisible);
    }
    if (QWidget* overlay = _overlay) {
        // Later: the click that ends picture in picture is still on its way through the window.
        _overlay = nullptr;
        overlay->removeEventFilter(this);
        overlay->hide();
        overlay->deleteLater();
    }
    if (_window) {
        if (_geometryBeforeOverlay.isValid())
            _window->setGeometry(_geometryBeforeOverlay);
        if (_maximizedBeforeOverlay)
            _window->showMaximized();
        else if (_visibleBeforeOverlay)
            _window->show();
        // The viewer goes on in the window that comes back, as when it was left.
        if (_window->isVisible()) {
            _window->raise();
            _window->activateWindow();
        }
    }
    _content = nullptr;
    _contentParent = nullptr;
    _contentAbove = nullptr;
    _viewMode = ApplicationViewMode::Default;
    emit ViewModeChanged(_viewMode);
}

void ApplicationView::SetTitle(const QString& title)
{
    if (_window)
        _window->setWindowTitle(title);
}

bool ApplicationView::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the compact window ends picture in picture: the player goes back, never away.
    if (_overlay && watched == _overlay.data() && event->type() == QEvent::Close) {
        event->ignore();
        QMetaObject::invokeMethod(this, [this] { LeaveCompactOverlay(); }, Qt::QueuedConnection);
        return true;
    }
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
