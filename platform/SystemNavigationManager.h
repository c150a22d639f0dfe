#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace Platform {

struct BackRequestedEventArgs {
    bool Handled = false;
};

// The back request of the main window: Alt+Left, the mouse's back button and the Back key, or
// our own title bar's back button through RequestBack. Subscribers of BackRequested run one
// after another during the request (connect them directly, on the UI thread) and set Handled
// when they acted; an input nobody handled goes on to the window as usual.
class SystemNavigationManager : public QObject {
    Q_OBJECT
public:
    static SystemNavigationManager& GetForCurrentView();

    // Listens for back input on `window` (nullptr stops listening).
    void Attach(QWidget* window);

    // Whether our title bar shows its back button.
    void SetAppViewBackButtonVisible(bool visible);
    bool AppViewBackButtonVisible() const { return _backButtonVisible; }

    // Raises BackRequested and returns whether a subscriber handled it.
    bool RequestBack();

signals:
    void BackRequested(Platform::BackRequestedEventArgs& e);
    void BackButtonVisibilityChanged(bool visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool IsBackInput(const QEvent* event);

    QPointer<QWidget> _window;
    bool _backButtonVisible = false;
};

} // namespace Platform
