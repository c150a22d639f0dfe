#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace Platform {

// Posts work to the UI thread. Work handed over from another thread (a socket reader, a worker)
// runs later on the UI thread, in the order it was posted; work bound to a context object is
// dropped when that object is gone by the time it would run.
namespace Dispatcher {

void RunAsync(std::function<void()> work);
void RunAsync(QObject* context, std::function<void()> work);

} // namespace Dispatcher

} // namespace Platform
