/*
 * Turns a short list of transport stream segments into an endless one by rewriting copies of them
 * on request. Read accepts whole 188-byte packets only, counts the payload packets of each PID and
 * works out from the PTS values how long one pass lasts. Segment then moves the continuity
 * counters and time stamps of a copy by amounts that follow from the repetition number alone, so
 * segments can be asked for in any order. The helpers take the byte offset p of a packet and check
 * no buffer bounds, so IsTransportStream has to pass first.
 */
#include "TsLoop.h"

#include <algorithm>
#include <map>
#include <vector>

namespace CorvaneFakeService {

namespace {

constexpr int packetSize = 188;
constexpr qint64 wrap = qint64(1) << 33; // time stamps count 33 bits

// Plain char may be signed, and a byte such as 0xff would then spoil the shifts and comparisons
// below.
unsigned char At(const QByteArray& bytes, qsizetype i)
{
    return static_cast<unsigned char>(bytes[i]);
}

int Pid(const QByteArray& ts, qsizetype p)
{
    return ((At(ts, p + 1) & 0x1f) << 8) | At(ts, p + 2);
}

bool HasPayload(const QByteArray& ts, qsizetype p)
{
    return (At(ts, p + 3) & 0x10) != 0;
}

bool HasAdaptation(const QByteArray& ts, qsizetype p)
{
    return (At(ts, p + 3) & 0x20) != 0;
}

// Where the payload of the packet at p starts, or -1 when it has none that fits.
qsizetype PayloadStart(const QByteArray& ts, qsizetype p)
{
    // Four header bytes, then the adaptation field's length byte and the bytes it counts: a length
    // of 7 puts the payload at p + 12, while 183 leaves no room and gives -1.
    qsizetype start = p + 4;
    if (HasAdaptation(ts, p))
        start += 1 + At(ts, p + 4);
    return HasPayload(ts, p) && start < p + packetSize ? start : -1;
}

qint64 ReadTimestamp(const QByteArray& ts, qsizetype i)
{
    // The 33 bits lie in five bytes as groups of 3, 8, 7, 8 and 7, with marker bits in between
    // that are masked out.
    return (qint64((At(ts, i) >> 1) & 0x07) << 30) | (qint64(At(ts, i + 1)) << 22) |
           (qint64((At(ts, i + 2) >> 1) & 0x7f) << 15) | (qint64(At(ts, i + 3)) << 7) | ((At(ts, i + 4) >> 1) & 0x7f);
}

void WriteTimestamp(QByteArray& ts, qsizetype i, qint64 value)
{
    // The upper four bits tell a PTS from a DTS and are kept; the marker bits are set to 1.
    ts[i] = char((At(ts, i) & 0xf0) | (((value >> 30) & 0x07) << 1) | 1);
    ts[i + 1] = char((value >> 22) & 0xff);
    ts[i + 2] = char((((value >> 15) & 0x7f) << 1) | 1);
    ts[i + 3] = char((value >> 7) & 0xff);
    ts[i + 4] = char(((value & 0x7f) << 1) | 1);
}

// The places of the PTS and DTS of a PES header that starts in the packet at p (none, one or
// two entries).
std::vector<qsizetype> TimestampPlaces(const QByteArray& ts, qsizetype p)
{
    const bool unitStart = (At(ts, p + 1) & 0x40) != 0;
    const qsizetype start = PayloadStart(ts, p);
    // Nine fixed header bytes and two stamps of five bytes make 19, so later reads and writes stay
    // inside the packet.
    if (!unitStart || start < 0 || start + 19 > p + packetSize)
        return {};
    if (At(ts, start) != 0 || At(ts, start + 1) != 0 || At(ts, start + 2) != 1 || (At(ts, start + 6) & 0xc0) != 0x80)
        return {};
    const int flags = At(ts, start + 7) >> 6;
    if (flags == 2)
        return {start + 9};
    if (flags == 3)
        return {start + 9, start + 14};
    return {};
}

// Shifts the PCR of the packet at p, if it has one.
void ShiftPcr(QByteArray& ts, qsizetype p, qint64 offset)
{
    // A PCR needs a length of at least 7: one byte of flags and six of PCR.
    if (!HasAdaptation(ts, p) || At(ts, p + 4) < 7 || (At(ts, p + 5) & 0x10) == 0)
        return;
    const qsizetype i = p + 6;
    qint64 base = (qint64(At(ts, i)) << 25) | (qint64(At(ts, i + 1)) << 17) | (qint64(At(ts, i + 2)) << 9) |
                  (qint64(At(ts, i + 3)) << 1) | (At(ts, i + 4) >> 7);
    // The base counts 90 kHz ticks like the PTS, so the same offset fits and the finer extension
    // bits can stay as they are.
    base = (base + offset) % wrap;
    ts[i] = char((base >> 25) & 0xff);
    ts[i + 1] = char((base >> 17) & 0xff);
    ts[i + 2] = char((base >> 9) & 0xff);
    ts[i + 3] = char((base >> 1) & 0xff);
    ts[i + 4] = char(((base & 1) << 7) | (At(ts, i + 4) & 0x7f));
}

bool IsTransportStream(const QByteArray& ts)
{
    if (ts.isEmpty() || ts.size() % packetSize != 0)
        return false;
    for (qsizetype p = 0; p < ts.size(); p += packetSize) {
        if (At(ts, p) != 0x47)
            return false;
    }
    return true;
}

} // namespace

std::optional<TsLoop> TsLoop::Read(QList<QByteArray> segments)
{
    TsLoop loop;
    std::map<int, std::vector<qint64>> stamps; // per PID, the PTS of its PES headers
    for (const QByteArray& ts : segments) {
        if (!IsTransportStream(ts))
            return std::nullopt;
        for (qsizetype p = 0; p < ts.size(); p += packetSize) {
            if (HasPayload(ts, p))
                ++loop.payloadPackets_[Pid(ts, p)];
            if (const auto places = TimestampPlaces(ts, p); !places.empty())
                stamps[Pid(ts, p)].push_back(ReadTimestamp(ts, places.front()));
        }
    }
    // A stream ends one frame (the least step between its time stamps) after its last one.
    for (auto& [pid, list] : stamps) {
        // PTS values need not arrive in display order. With 0, 9000, 3000 and 6000 the least step
        // is 3000 and the period 9000 + 3000 = 12000.
        std::sort(list.begin(), list.end());
        qint64 step = 0;
        for (size_t i = 1; i < list.size(); ++i) {
            const qint64 delta = list[i] - list[i - 1];
            if (delta > 0 && (step == 0 || delta < step))
                step = delta;
        }
        loop.period_ = std::max(loop.period_, list.back() - list.front() + step);
    }
    // An empty list, or streams with no two different stamps, end here, so Segment never divides
    // by a zero count.
    if (loop.period_ <= 0)
        return std::nullopt;
    loop.segments_ = std::move(segments);
    return loop;
}

QByteArray TsLoop::Segment(qint64 n) const
{
    const qint64 repetition = n / segments_.size();
    QByteArray ts = segments_[n % segments_.size()];
    if (repetition == 0)
        return ts;
    // Reducing the repetition first leaves the result modulo wrap unchanged and keeps the product
    // small for a short period.
    const qint64 offset = (repetition % wrap) * period_ % wrap;
    for (qsizetype p = 0; p < ts.size(); p += packetSize) {
        const int pid = Pid(ts, p);
        if (HasPayload(ts, p)) {
            const int counter = At(ts, p + 3) & 0x0f;
            // Each repetition moves the counter on by the PID's payload packets: with 20 of them,
            // counter 5 in repetition 3 becomes (5 + 60) % 16 = 1.
            const int shifted = int((counter + repetition % 16 * payloadPackets_.value(pid)) % 16);
            ts[p + 3] = char((At(ts, p + 3) & 0xf0) | shifted);
        }
        ShiftPcr(ts, p, offset);
        for (const qsizetype place : TimestampPlaces(ts, p))
            WriteTimestamp(ts, place, (ReadTimestamp(ts, place) + offset) % wrap);
    }
    return ts;
}

} // namespace CorvaneFakeService
