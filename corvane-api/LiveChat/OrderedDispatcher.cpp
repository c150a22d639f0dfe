/*
 * Turns results that finish in whatever order back into submission order. Submit numbers each job,
 * OnFinished parks its result until all lower numbers have arrived, and Release raises the queued
 * events as they fall due. The bookkeeping needs no lock because only the job itself runs on the
 * pool.
 */
#include "OrderedDispatcher.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace CorvaneApi::LiveChat {

OrderedDispatcher::OrderedDispatcher(QObject* parent) : QObject(parent)
{
    clock_.start();
    releaseTimer_.setSingleShot(true);
    connect(&releaseTimer_, &QTimer::timeout, this, &OrderedDispatcher::Release);
}

void OrderedDispatcher::Submit(Work work)
{
    const quint64 sequence = nextSequence_++;
    const qint64 submittedMs = clock_.elapsed();
    // The watcher is a child: when the dispatcher goes, a late result is simply dropped.
    auto* watcher = new QFutureWatcher<QList<TimedEvent>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, sequence, submittedMs] {
        watcher->deleteLater();
        QList<TimedEvent> events = watcher->future().resultCount() > 0 ? watcher->result() : QList<TimedEvent>();
        OnFinished(sequence, submittedMs, std::move(events));
    });
    // The future is set after the connection, so a job that finishes at once is still noticed. A
    // throwing job yields an empty list, because a number that never arrived would hold back all
    // later ones.
    watcher->setFuture(QtConcurrent::run([work = std::move(work)] {
        try {
            return work();
        } catch (...) {
            return QList<TimedEvent>();
        }
    }));
}

void OrderedDispatcher::OnFinished(quint64 sequence, qint64 submittedMs, QList<TimedEvent> events)
{
    finished_.emplace(sequence, std::make_pair(submittedMs, std::move(events)));
    while (!finished_.empty() && finished_.begin()->first == awaited_) {
        auto& [submitted, ready] = finished_.begin()->second;
        for (TimedEvent& event : ready)
            queue_.push_back(Due{submitted + std::max(0, event.DelayMs), std::move(event.Event)});
        finished_.erase(finished_.begin());
        ++awaited_;
    }
    Release();
}

// Only the front is looked at: with A due at 2100 and B behind it due at 150, both wait until
// 2100.
void OrderedDispatcher::Release()
{
    QPointer<OrderedDispatcher> self(this);
    while (!queue_.empty()) {
        const qint64 now = clock_.elapsed();
        if (queue_.front().atMs > now) {
            releaseTimer_.start(static_cast<int>(queue_.front().atMs - now));
            return;
        }
        // Taken out of the queue before the signal, since a receiver may destroy the dispatcher.
        const ChatEvent event = std::move(queue_.front().event);
        queue_.pop_front();
        emit Ready(event);
        if (!self)
            return;
    }
}

} // namespace CorvaneApi::LiveChat
