#pragma once

#include "ViewModels/WhisperMsgVM.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>

namespace Corvane {

// Messages of a whisper conversation shown under one time header, oldest first.
//
// Times are grouped and shown in the device's local time. History is grouped by quarter hour
// (ParseDateToGroup); a live message that comes more than GroupSpan after the first message of
// the newest group opens a group of its own, keyed the same way, so that groups of older pages
// only ever join the group of the same quarter hour.
class MsgGroup {
public:
    static constexpr std::chrono::minutes GroupSpan{10};

    QList<std::shared_ptr<WhisperMsgVM>> Items;
    // The group's key.
    QDateTime Date;
    // When its first message was sent.
    QDateTime StartTime;

    // A group of these items, keyed by the first one's time.
    static MsgGroup Of(QList<std::shared_ptr<WhisperMsgVM>> items);

    // The local date and hour of `instant`, its minutes cut down to a quarter hour (0, 15, 30
    // or 45), seconds 0.
    static QDateTime ParseDateToGroup(const QDateTime& instant);

    // The header of a group that started at `start`, seen at `now`: "Today - " or "Yesterday - "
    // and the 12-hour time, or for an older day its full date and time.
    static QString ParseDateString(const QDateTime& start, const QDateTime& now);
    QString DateString(const QDateTime& now = QDateTime::currentDateTime()) const;

    // Whether a live message sent at `sentAt` opens a new group after this one: it comes more
    // than GroupSpan after this group's first message (exactly GroupSpan still joins).
    bool IsClosedFor(const QDateTime& sentAt) const;

    bool Contains(const QString& messageId) const;
};

} // namespace Corvane
