/*
 * Moves between pages and keeps the history. Navigate, GoBack and GoForward all end in NavigateTo,
 * which lets the old page refuse, obtains the new page, and only then changes the stacks, the
 * current entry and the widget shown. A page comes from the cache or from its type's Create, and
 * Leave disposes of an old page that is not cached.
 */
#include "Frame.h"

#include "Page.h"

#include <algorithm>
#include <exception>

namespace Platform {

Frame::Frame(QWidget* parent)
    : QStackedWidget(parent)
{
}

Frame::~Frame() = default;

bool Frame::Navigate(const PageType& type, const QVariant& parameter)
{
    return NavigateTo({ type, parameter }, NavigationMode::New);
}

bool Frame::GoBack()
{
    if (_backStack.isEmpty())
        return false;
    return NavigateTo(_backStack.last(), NavigationMode::Back);
}

bool Frame::GoForward()
{
    if (_forwardStack.isEmpty())
        return false;
    return NavigateTo(_forwardStack.last(), NavigationMode::Forward);
}

void Frame::RemoveBackStackEntry(int index)
{
    if (index >= 0 && index < _backStack.size())
        _backStack.removeAt(index);
}

int Frame::RemoveBackStackEntriesOf(const PageType& type)
{
    return static_cast<int>(_backStack.removeIf([&](const PageStackEntry& e) { return e.SourcePageType == type; }));
}

int Frame::CountBackStackEntriesOf(const PageType& type) const
{
    return static_cast<int>(std::count_if(_backStack.begin(), _backStack.end(),
                                          [&](const PageStackEntry& e) { return e.SourcePageType == type; }));
}

bool Frame::NavigateTo(const PageStackEntry& entry, NavigationMode mode)
{
    if (!entry.SourcePageType.IsValid() || !entry.SourcePageType.Create)
        return false;
    const PageStackEntry target = entry; // the entry may live in a stack that changes below
    Page* old = _current;
    if (old) {
        NavigatingCancelEventArgs leaving { target.SourcePageType, target.Parameter, mode, false };
        old->OnNavigatingFrom(leaving);
        if (leaving.Cancel)
            return false;
    }

    // Obtained before the stacks change, so a failed creation leaves the history as it was.
    Page* page = nullptr;
    try {
        page = PageFor(target.SourcePageType);
    } catch (const std::exception& e) {
        emit NavigationFailed(target.SourcePageType.Name(), QString::fromUtf8(e.what()));
        return false;
    }
    if (!page) {
        emit NavigationFailed(target.SourcePageType.Name(), QStringLiteral("the page could not be created"));
        return false;
    }

    // With A and B on the back stack and C shown, Back leaves A there, puts C on the forward stack
    // and shows B. The removeLast calls rely on the target being the last entry of its stack,
    // which is what GoBack and GoForward pass.
    switch (mode) {
    case NavigationMode::New:
        if (_currentEntry.SourcePageType.IsValid())
            _backStack.append(_currentEntry);
        _forwardStack.clear();
        break;
    case NavigationMode::Back:
        _backStack.removeLast();
        _forwardStack.append(_currentEntry);
        break;
    case NavigationMode::Forward:
        _forwardStack.removeLast();
        _backStack.append(_currentEntry);
        break;
    case NavigationMode::Refresh:
        break;
    }

    _currentEntry = target;
    // Must be set before Leave runs, which compares the old page with it.
    _current = page;
    page->_frame = this;
    if (indexOf(page) < 0)
        addWidget(page);
    setCurrentWidget(page);

    const NavigationEventArgs args { target.SourcePageType, target.Parameter, mode, page };
    if (old)
        Leave(old, args);
    emit Navigated(args);
    try {
        page->OnNavigatedTo(args);
    } catch (const std::exception& e) {
        emit NavigationFailed(target.SourcePageType.Name(), QString::fromUtf8(e.what()));
    }
    // True even when the arrival handler threw: the history has already moved on.
    return true;
}

Page* Frame::PageFor(const PageType& type)
{
    // The cache holds QPointers, so a page deleted elsewhere reads as null and is created again.
    if (auto cached = _cache.value(type.Meta))
        return cached;
    Page* page = type.Create();
    if (page && page->NavigationCacheMode() != NavigationCacheMode::Disabled)
        _cache.insert(type.Meta, page);
    return page;
}

void Frame::Leave(Page* page, const NavigationEventArgs& e)
{
    page->OnNavigatedFrom(e);
    // Old and new page are the same object when a cached type navigates to itself.
    if (page == _current || _cache.value(page->metaObject()) == page)
        return;
    removeWidget(page);
    // removeWidget does not delete the page. Deletion waits for the event loop because the
    // navigation may have been started from one of the page's own handlers.
    page->deleteLater();
}

} // namespace Platform
