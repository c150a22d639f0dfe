#pragma once

#include <QDateTime>
#include <QString>

namespace Quillet::Data {

// One donor's donations, summed, as a row of the ranking.
struct Donation {
    // The sum of the converted amounts: the figure the ranking compares and shows.
    double TotalConverted = 0;
    // The currency of the newest donation.
    QString Currency;
    QString Email;
    // The name of the donor's first donation in the document.
    QString Name;
    // The sum of the amounts in their own currencies, whatever those are.
    double Total = 0;
    // The newest donation's amount.
    double Recent = 0;
    // The note of the newest donation that has one; empty when none has.
    QString RecentNote;
    QDateTime RecentDate;
    qint32 DonatedTimes = 0;
    // 0, 1 and 2 for the first three of the shown ranking; -1 otherwise.
    qint32 Index = -1;

    bool HasNote() const { return !RecentNote.isEmpty(); }
    // RecentDate in the user's short date format.
    QString FormatedDate() const;
    bool HasBadge() const { return Index >= 0 && Index < 3; }
    // The badge picture (a resource path below ":").
    QString BadgeSource() const;
    QString Color() const;
    double RectWidth() const;
};

} // namespace Quillet::Data
