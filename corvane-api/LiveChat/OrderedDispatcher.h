#pragma once

#include "LiveChat/ChatEvent.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>

namespace CorvaneApi::LiveChat {

// Runs work on the thread pool and raises the events it gives back on this object's thread in
// the order the work was submitted. Each event waits its own delay, counted from submission,
// but never overtakes an event submitted before it.
class OrderedDispatcher : public QObject {
    Q_OBJECT
public:
    using Work = std::function<QList<TimedEvent>()>;

    explicit OrderedDispatcher(QObject* parent = nullptr);

    void Submit(Work work);

signals:
    void Ready(const CorvaneApi::LiveChat::ChatEvent& event);

private:
    struct Due {
        qint64 atMs;
        ChatEvent event;
    };

    void OnFinished(quint64 sequence, qint64 submittedMs, QList<TimedEvent> events);
    void Release();

    QElapsedTimer clock_;
    quint64 nextSequence_ = 0;
    quint64 awaited_ = 0; // the sequence number whose result is raised next
    std::map<quint64, std::pair<qint64, QList<TimedEvent>>> finished_; // ahead of `awaited_`
    std::deque<Due> queue_;
    QTimer releaseTimer_;
};

} // namespace CorvaneApi::LiveChat
