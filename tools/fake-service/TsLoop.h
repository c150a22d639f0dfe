#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <optional>

namespace CorvaneFakeService {

// The segments of a short MPEG transport stream repeated without end and without a seam:
// every repetition's time stamps (PTS, DTS, PCR) come after the previous one's and its
// continuity counters go on from the previous one's, so a player sees one long stream rather
// than the same few seconds starting over.
class TsLoop {
public:
    // The segments of one variant, in order; nullopt when they hold no time-stamped stream.
    static std::optional<TsLoop> Read(QList<QByteArray> segments);

    qsizetype Count() const { return segments_.size(); }
    // The time one repetition takes, in seconds: from its first time stamp to the end of its
    // longest stream.
    double PeriodSeconds() const { return period_ / 90000.0; }
    // Segment n of the endless stream (n >= 0): segment n % Count() of repetition n / Count().
    QByteArray Segment(qint64 n) const;

private:
    TsLoop() = default;

    QList<QByteArray> segments_;
    QHash<int, int> payloadPackets_; // per PID, packets with a payload in one repetition
    qint64 period_ = 0;              // 90 kHz ticks
};

} // namespace CorvaneFakeService
