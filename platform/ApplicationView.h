#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace Platform {

enum class ApplicationViewMode { Default, CompactOverlay };

// Where the window system's own window buttons overlap a title bar we draw ourselves.
struct Insets {
    int Left = 0;
    int Right = 0;
};

// The main window's view state: full window, the small always-on-top picture-in-picture
// window and the window's activation. Picture in picture moves one widget of the main window
// (the player) into a window of its own and hides the main window until the widget comes back. The normal window keeps the desktop's own frame and title
// bar: the window manager closes, minimises, maximises, moves and resizes it. Every step is
// cosmetic: without a window, or where the window system refuses, a call does nothing (or
// answers false) and never throws, so the caller goes on.
class ApplicationView : public QObject {
    Q_OBJECT
public:
    static ApplicationView& GetForCurrentView();

    // The main window whose state this view reports; nullptr detaches.
    void SetWindow(QWidget* mainWindow);
    QWidget* Window() const { return _window; }

    bool IsFullScreenMode() const;
    // True when the window is full screen afterwards.
    bool TryEnterFullScreenMode();
    void ExitFullScreenMode();

    // Whether the window system can keep a window on top of the others, which the compact
    // overlay needs.
    bool IsViewModeSupported(ApplicationViewMode mode) const;
    // Switches between the normal window and the compact overlay: `content`, a widget of the
    // main window, alone goes into a small window that stays on top, and the main window hides.
    // The default mode puts the widget back in its place and shows the main window as it was.
    // False, with nothing changed, when the mode is not supported, there is no window or the
    // compact overlay is asked for without content.
    QCoro::Task<bool> TryEnterViewModeAsync(ApplicationViewMode mode, QWidget* content = nullptr);
    ApplicationViewMode ViewMode() const { return _viewMode; }
    // The compact overlay's window while the view is in that mode, else nullptr.
    QWidget* CompactWindow() const { return _overlay; }

    // Whether the page draws the title bar's row of its own (back button, menu, search) at the
    // top of the window. The row lies inside the window, under the desktop's frame, which stays.
    void SetExtendViewIntoTitleBar(bool extend) { _extended = extend; }
    bool ExtendViewIntoTitleBar() const { return _extended; }
    // Always 0 on both sides: the desktop's window buttons sit in its frame, outside the window.
    Insets TitleBarInsets() const { return {}; }

    void SetTitle(const QString& title);

signals:
    void FullScreenModeChanged(bool fullScreen);
    void ViewModeChanged(Platform::ApplicationViewMode mode);
    // The main window was closed.
    void Consolidated();
    // The main window became the active window (true) or stopped being it (false).
    void Activated(bool active);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FilterWindowEvent(QEvent* event);
    void LeaveCompactOverlay();

    QPointer<QWidget> _window;
    bool _extended = false;
    bool _fullScreen = false;
    bool _maximizedBeforeFullScreen = false;
    ApplicationViewMode _viewMode = ApplicationViewMode::Default;
    QRect _geometryBeforeOverlay;
    bool _maximizedBeforeOverlay = false;
    bool _visibleBeforeOverlay = false;
    // The widget in the compact overlay and where it came from: its parent, its place there,
    // the sibling stacked just above it and whether it was shown.
    QPointer<QWidget> _overlay;
    QPointer<QWidget> _content;
    QPointer<QWidget> _contentParent;
    QPointer<QWidget> _contentAbove;
    QRect _contentGeometry;
    bool _contentVisible = false;
};

} // namespace Platform
