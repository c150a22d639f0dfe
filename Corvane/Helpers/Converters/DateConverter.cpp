/*
 * Turns a date held in a QVariant into display text, one way only.
 */
#include "Helpers/Converters/DateConverter.h"

#include <QDateTime>
#include <QLocale>

#include <stdexcept>

namespace Corvane {

QString DateConverter::Convert(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("0");
    const QString format = QStringLiteral("dd MMMM yyyy");
    // Converted to local time before the date is taken, since the day can differ: 23:30 UTC on 4
    // March is 5 March at UTC+2.
    if (value.typeId() == QMetaType::QDateTime)
        return QLocale().toString(value.toDateTime().toLocalTime().date(), format);
    if (value.typeId() == QMetaType::QDate)
        return QLocale().toString(value.toDate(), format);
    return value.toString();
}

QVariant DateConverter::ConvertBack(const QString&) const
{
    throw std::logic_error("DateConverter cannot convert back");
}

} // namespace Corvane
