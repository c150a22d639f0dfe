#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace Platform {

// A repeating UI-thread timer. Start while running starts the interval afresh; the interval can
// change at any time and applies from the next start.
class DispatcherTimer : public QObject {
    Q_OBJECT
public:
    explicit DispatcherTimer(QObject* parent = nullptr);

    std::chrono::milliseconds Interval() const { return _interval; }
    void SetInterval(std::chrono::milliseconds interval) { _interval = interval; }

    void Start();
    void Stop();
    bool IsEnabled() const { return _timer.isActive(); }

signals:
    void Tick();

private:
    QTimer _timer;
    std::chrono::milliseconds _interval { 0 };
};

} // namespace Platform
