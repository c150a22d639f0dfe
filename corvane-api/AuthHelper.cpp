/*
 * Hands activation addresses to connected receivers through one process-wide emitter, created on
 * first use and never deleted.
 */
#include "AuthHelper.h"

#include <QCoreApplication>

namespace CorvaneApi {

AuthHelperEvents& AuthHelper::Events()
{
    static AuthHelperEvents* events = [] {
        auto* created = new AuthHelperEvents;
        // The first caller may be on another thread; the emitter must live on the application's.
        if (QCoreApplication* app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return *events;
}

void AuthHelper::NotifyAuthData(const QString& data)
{
    emit Events().AuthenticationEvent(data);
}

} // namespace CorvaneApi
