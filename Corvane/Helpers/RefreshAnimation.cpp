/*
 * Starts the sender on construction and stops it on destruction, unless the pointer is null.
 */
#include "Helpers/RefreshAnimation.h"

namespace Corvane {

RefreshAnimation::RefreshAnimation(QObject* sender) : _animation(qobject_cast<QAbstractAnimation*>(sender))
{
    if (_animation)
        _animation->start();
}

RefreshAnimation::~RefreshAnimation()
{
    if (_animation)
        _animation->stop();
}

} // namespace Corvane
