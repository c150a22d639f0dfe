/*
 * Turns the first request to keep the screen on and the last release into Inhibit and UnInhibit
 * calls on the session bus. Inhibit is asynchronous: its answer brings a cookie, which the last
 * release or the destructor hands back. Connection, count and cookie live in a state block shared
 * with the pending answer, so that answer can still tell whether its cookie is wanted.
 */
#include "DisplayRequest.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <optional>

namespace Platform {
namespace {

const QString Service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString Path = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString Interface = QStringLiteral("org.freedesktop.ScreenSaver");

void UnInhibit(QDBusConnection& bus, quint32 cookie)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("UnInhibit"));
    call << cookie;
    bus.send(call);
}

} // namespace

struct DisplayRequest::State {
    // QDBusConnection has no default constructor, so this one only fills the place until the
    // constructor moves the real connection in.
    QDBusConnection bus{QString()};
    int count = 0;
    bool alive = true;
    bool inhibitPending = false;
    std::optional<quint32> cookie;
};

DisplayRequest::DisplayRequest(QObject* parent) : DisplayRequest(QDBusConnection::sessionBus(), parent) {}

DisplayRequest::DisplayRequest(QDBusConnection bus, QObject* parent)
    : QObject(parent), state_(std::make_shared<State>())
{
    state_->bus = std::move(bus);
}

DisplayRequest::~DisplayRequest()
{
    // An answer that arrives after this sees the flag and gives its cookie back instead of storing
    // it.
    state_->alive = false;
    if (state_->cookie && state_->bus.isConnected())
        UnInhibit(state_->bus, *state_->cookie);
}

int DisplayRequest::ActiveCount() const
{
    return state_->count;
}

void DisplayRequest::RequestActive()
{
    // A pending call is not repeated: with request, release, request before the answer, the count
    // runs 1, 0, 1 and the one call's cookie is kept.
    if (++state_->count == 1 && !state_->cookie && !state_->inhibitPending)
        Inhibit();
}

void DisplayRequest::RequestRelease()
{
    if (state_->count == 0)
        return;
    if (--state_->count == 0 && state_->cookie) {
        if (state_->bus.isConnected())
            UnInhibit(state_->bus, *state_->cookie);
        // Cleared even without a bus, so the next request from 0 asks for a new cookie.
        state_->cookie.reset();
    }
}

void DisplayRequest::Inhibit()
{
    if (!state_->bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Inhibit"));
    call << QStringLiteral("Corvane") << QStringLiteral("Playing video");
    state_->inhibitPending = true;
    // The watcher belongs to no one, so its answer is handled even after this object has gone.
    auto* watcher = new QDBusPendingCallWatcher(state_->bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [state = state_](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         // Reset before the error check, so after a failed call the next rise from
                         // 0 to 1 tries again.
                         state->inhibitPending = false;
                         const QDBusPendingReply<quint32> reply = *finished;
                         if (reply.isError())
                             return;
                         // Released, or gone, while the answer was on its way: let go at once.
                         if (!state->alive || state->count == 0)
                             UnInhibit(state->bus, reply.value());
                         else
                             state->cookie = reply.value();
                     });
}

} // namespace Platform
