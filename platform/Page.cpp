/*
 * Gives the navigation handlers empty bodies, so a page overrides just those it needs.
 */
#include "Page.h"

namespace Platform {

Page::Page(QWidget* parent)
    : QWidget(parent)
{
}

void Page::OnNavigatedTo(const NavigationEventArgs&) { }

void Page::OnNavigatingFrom(NavigatingCancelEventArgs&) { }

void Page::OnNavigatedFrom(const NavigationEventArgs&) { }

} // namespace Platform
