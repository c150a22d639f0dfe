/*
 * Ties an animation's run to an object's lifetime and tells whether a page is its frame's current
 * content.
 */
#include "Helpers/RefreshRun.h"

#include "Frame.h"
#include "Page.h"

namespace Corvane {

RefreshRun::RefreshRun(QObject* sender) : _animation(qobject_cast<QAbstractAnimation*>(sender))
{
    if (_animation)
        _animation->start();
}

RefreshRun::~RefreshRun()
{
    if (_animation)
        _animation->stop();
}

bool RefreshRun::IsShown(const Platform::Page* page)
{
    // A page without a frame is not shown.
    return page && page->Frame() && page->Frame()->Content() == page;
}

} // namespace Corvane
