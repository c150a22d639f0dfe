/*
 * Turns a ranking row into what the donor list draws: a localized date and, chosen by the row's
 * Index, a badge picture, a bar color and a bar width.
 */
#include "Data/Donation.h"

#include <QLocale>

namespace Quillet::Data {

QString Donation::FormatedDate() const
{
    return QLocale().toString(RecentDate.toLocalTime().date(), QLocale::ShortFormat);
}

// An unplaced row (Index -1) reaches the default too, so check HasBadge() first.
QString Donation::BadgeSource() const
{
    switch (Index) {
    case 0:
        return QStringLiteral("/Quillet/Assets/gold.png");
    case 1:
        return QStringLiteral("/Quillet/Assets/silver.png");
    default:
        return QStringLiteral("/Quillet/Assets/bronze.png");
    }
}

QString Donation::Color() const
{
    switch (Index) {
    case 0:
        return QStringLiteral("#FF8D37");
    case 1:
        return QStringLiteral("#C9C9C9");
    default:
        return QStringLiteral("#8C4E2A");
    }
}

double Donation::RectWidth() const
{
    switch (Index) {
    case 0:
        return 6;
    case 1:
        return 4;
    default:
        return 2;
    }
}

} // namespace Quillet::Data
