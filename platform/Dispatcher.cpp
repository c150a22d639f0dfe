/*
 * Queues work on an object's event loop, the application's by default, so it runs later even when
 * posted from that thread.
 */
#include "Dispatcher.h"

#include <QCoreApplication>

namespace Platform::Dispatcher {

void RunAsync(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void RunAsync(QObject* context, std::function<void()> work)
{
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

} // namespace Platform::Dispatcher
