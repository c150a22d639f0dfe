#pragma once

#include "Navigation.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStackedWidget>

namespace Platform {

// A navigation frame: shows one page at a time, keeps a back and a forward stack of page types
// with their parameters, and creates pages anew unless they ask to be cached.
//
// A navigation whose page cannot be created is reported through NavigationFailed and leaves the
// frame showing what it showed before; an arrival handler that throws is reported the same way,
// with the new page already shown.
class Frame : public QStackedWidget {
    Q_OBJECT
public:
    explicit Frame(QWidget* parent = nullptr);
    ~Frame() override;

    bool Navigate(const PageType& type, const QVariant& parameter = {});
    template <class T>
    bool Navigate(const QVariant& parameter = {})
    {
        return Navigate(PageType::Of<T>(), parameter);
    }

    bool CanGoBack() const { return !_backStack.isEmpty(); }
    bool CanGoForward() const { return !_forwardStack.isEmpty(); }
    bool GoBack();
    bool GoForward();

    // The page shown, or none before the first navigation.
    Page* Content() const { return _current; }
    // The type of the page shown; invalid before the first navigation.
    PageType SourcePageType() const { return _currentEntry.SourcePageType; }
    QVariant CurrentParameter() const { return _currentEntry.Parameter; }

    // Oldest entry first; the last entry is where GoBack leads.
    const QList<PageStackEntry>& BackStack() const { return _backStack; }
    int BackStackDepth() const { return static_cast<int>(_backStack.size()); }
    void RemoveBackStackEntry(int index);
    // Removes every back-stack entry of the given type in one pass; returns how many went.
    int RemoveBackStackEntriesOf(const PageType& type);
    int CountBackStackEntriesOf(const PageType& type) const;
    void ClearBackStack() { _backStack.clear(); }

signals:
    void Navigated(const Platform::NavigationEventArgs& e);
    void NavigationFailed(const QString& pageTypeName, const QString& message);

private:
    bool NavigateTo(const PageStackEntry& entry, NavigationMode mode);
    Page* PageFor(const PageType& type);
    void Leave(Page* page, const NavigationEventArgs& e);

    QList<PageStackEntry> _backStack;
    QList<PageStackEntry> _forwardStack;
    PageStackEntry _currentEntry;
    QPointer<Page> _current;
    QHash<const QMetaObject*, QPointer<Page>> _cache;
};

} // namespace Platform
