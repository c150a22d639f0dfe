/*
 * Builds whisper message groups, decides when a live message needs a new one and words their
 * headers. The first item supplies both the start time and the key, so items must be in order and
 * not null. An empty group keeps default dates and is closed for every message.
 */
#include "ViewModels/MsgGroup.h"

#include <QCoreApplication>
#include <QLocale>

namespace Corvane {

MsgGroup MsgGroup::Of(QList<std::shared_ptr<WhisperMsgVM>> items)
{
    MsgGroup group;
    group.Items = std::move(items);
    if (!group.Items.isEmpty()) {
        group.StartTime = group.Items.front()->SentAt();
        group.Date = ParseDateToGroup(group.StartTime);
    }
    return group;
}

QDateTime MsgGroup::ParseDateToGroup(const QDateTime& instant)
{
    const QDateTime local = instant.toLocalTime();
    const QTime time = local.time();
    // Integer division drops the remainder: minute 38 gives 38 / 15 = 2, then 2 * 15 = 30, so
    // 14:38 is keyed as 14:30.
    return QDateTime(local.date(), QTime(time.hour(), time.minute() / 15 * 15, 0));
}

QString MsgGroup::ParseDateString(const QDateTime& start, const QDateTime& now)
{
    const QDateTime local = start.toLocalTime();
    const QDate today = now.toLocalTime().date();
    const QLocale locale;
    const QString time = locale.toString(local.time(), QStringLiteral("hh:mm:ss AP"));
    if (local.date() == today)
        return QCoreApplication::translate("MsgGroup", "Today - ") + time;
    if (local.date() == today.addDays(-1))
        return QCoreApplication::translate("MsgGroup", "Yesterday - ") + time;
    return locale.toString(local, QStringLiteral("dd MMMM yyyy, hh:mm:ss AP"));
}

QString MsgGroup::DateString(const QDateTime& now) const
{
    return ParseDateString(StartTime, now);
}

bool MsgGroup::IsClosedFor(const QDateTime& sentAt) const
{
    if (Items.isEmpty())
        return true;
    const QDateTime first = Items.front()->SentAt();
    // Compared in milliseconds, so the limit is 600000: a message exactly ten minutes after the
    // first joins, one a millisecond later does not. A message older than the first gives a
    // negative span and joins too.
    return first.msecsTo(sentAt) > std::chrono::milliseconds(GroupSpan).count();
}

bool MsgGroup::Contains(const QString& messageId) const
{
    return std::any_of(Items.cbegin(), Items.cend(), [&](const auto& item) { return item->Id() == messageId; });
}

} // namespace Corvane
