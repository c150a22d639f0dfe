#pragma once

#include "Navigation.h"

#include <QWidget>

namespace Platform {

class Frame;

// One page shown by a Frame. A page learns that it arrives and leaves through the virtual
// handlers; a page that must survive navigation (its lists and scroll positions kept) asks the
// frame to cache it.
class Page : public QWidget {
    Q_OBJECT
public:
    explicit Page(QWidget* parent = nullptr);

    // The frame that shows this page, or none before the first arrival.
    Platform::Frame* Frame() const { return _frame; }

    Platform::NavigationCacheMode NavigationCacheMode() const { return _cacheMode; }
    void SetNavigationCacheMode(Platform::NavigationCacheMode mode) { _cacheMode = mode; }

protected:
    friend class Platform::Frame;

    // The page has become the frame's content.
    virtual void OnNavigatedTo(const NavigationEventArgs& e);
    // The page is about to be left; setting e.Cancel keeps it.
    virtual void OnNavigatingFrom(NavigatingCancelEventArgs& e);
    // The page is no longer the frame's content.
    virtual void OnNavigatedFrom(const NavigationEventArgs& e);

private:
    Platform::Frame* _frame = nullptr;
    Platform::NavigationCacheMode _cacheMode = Platform::NavigationCacheMode::Disabled;
};

} // namespace Platform
