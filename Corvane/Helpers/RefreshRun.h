#pragma once

#include <QAbstractAnimation>
#include <QPointer>

namespace Platform {
class Page;
}

namespace Corvane {

// Runs the shell's refresh animation (the refresh request's sender, when it is an animation)
// for as long as this object lives, so it stops however the reload ends.
class RefreshRun {
public:
    explicit RefreshRun(QObject* sender);
    ~RefreshRun();

    RefreshRun(const RefreshRun&) = delete;
    RefreshRun& operator=(const RefreshRun&) = delete;

    // The refresh button reloads the page the viewer sees; a page kept in the frame's cache
    // while another is shown leaves it alone.
    static bool IsShown(const Platform::Page* page);

private:
    QPointer<QAbstractAnimation> _animation;
};

} // namespace Corvane
