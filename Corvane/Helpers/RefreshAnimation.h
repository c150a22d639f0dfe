#pragma once

#include <QAbstractAnimation>
#include <QPointer>

namespace Corvane {

// The shell's refresh request names the refresh animation as its sender (or anything else). A
// page that reloads keeps one of these for as long as its reload runs: the animation, when the
// sender is one, starts here and stops when the object goes, so it stops however the reload
// ends, a failed one included.
class RefreshAnimation {
public:
    explicit RefreshAnimation(QObject* sender);
    ~RefreshAnimation();

    RefreshAnimation(const RefreshAnimation&) = delete;
    RefreshAnimation& operator=(const RefreshAnimation&) = delete;

private:
    QPointer<QAbstractAnimation> _animation;
};

} // namespace Corvane
