#include "SystemNavigationManager.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace Platform {

SystemNavigationManager& SystemNavigationManager::GetForCurrentView()
{
    static SystemNavigationManager* manager = [] {
        auto* created = new SystemNavigationManager;
        if (QCoreApplication* app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return *manager;
}

void SystemNavigationManager::Attach(QWidget* window)
{
    QCoreApplication* app = QCoreApplication::instance();
    _window = window;
    if (!app)
        return;
    app->removeEventFilter(this);
    if (window)
        app->installEventFilter(this);
}

void SystemNavigationManager::SetAppViewBackButtonVisible(bool visible)
{
    if (visible == _backButtonVisible)
        return;
    _backButtonVisible = visible;
    emit BackButtonVisibilityChanged(visible);
}

bool SystemNavigationManager::RequestBack()
{
    BackRequestedEventArgs args;
    emit BackRequested(args);
    return args.Handled;
}

bool SystemNavigationManager::IsBackInput(const QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        return key->key() == Qt::Key_Back || (key->key() == Qt::Key_Left && modifiers == Qt::AltModifier);
    }
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<const QMouseEvent*>(event)->button() == Qt::BackButton;
    return false;
}

bool SystemNavigationManager::eventFilter(QObject* watched, QEvent* event)
{
    // Input reaches the window's native window once, before it is passed to the widget under
    // the pointer or with the focus and then up its parents; taking it here acts once per key
    // press or click whichever widget would get it.
    if (!_window || !IsBackInput(event) || watched != _window->windowHandle())
        return false;
    return RequestBack();
}

} // namespace Platform
