#pragma once

#include <QDBusConnection>
#include <QObject>

#include <memory>

namespace Platform {

// Keeps the screen on while it is requested: the desktop's screensaver is inhibited through
// org.freedesktop.ScreenSaver on the session bus.
//
// Requests are counted: the screensaver is inhibited when the count goes from 0 to 1 and let go
// when it returns to 0 (or when the request goes away). A release with nothing requested does
// nothing. Without a bus, or without a screensaver service on it, requests are still counted
// and nothing else happens.
class DisplayRequest : public QObject {
    Q_OBJECT
public:
    explicit DisplayRequest(QObject* parent = nullptr);
    explicit DisplayRequest(QDBusConnection bus, QObject* parent = nullptr);
    ~DisplayRequest() override;

    void RequestActive();
    void RequestRelease();

    int ActiveCount() const;

private:
    struct State;

    void Inhibit();

    // Shared with an Inhibit call still on its way, whose answer may come after this object
    // has gone and must then be let go at once.
    std::shared_ptr<State> state_;
};

} // namespace Platform
