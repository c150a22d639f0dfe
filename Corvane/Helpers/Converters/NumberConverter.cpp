/*
 * Formats a numeric QVariant as a grouped whole number, choosing the conversion by the stored
 * type.
 */
#include "Helpers/Converters/NumberConverter.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Corvane {

QString NumberConverter::Convert(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("0");
    // The C locale leaves digit groups out unless told otherwise; a count is always grouped.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        // Signed and unsigned types are converted separately, so that unsigned values above the
        // signed 64-bit maximum keep their value.
        return locale.toString(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return locale.toString(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        const double rounded = std::round(value.toDouble());
        // Below this limit the cast to a 64-bit integer is exact. Larger values, infinities and
        // NaN, for which the comparison is false, are formatted as doubles, because casting them
        // could be undefined.
        if (std::abs(rounded) < 9.0e15)
            return locale.toString(static_cast<qlonglong>(rounded));
        return locale.toString(rounded, 'f', 0);
    }
    default:
        return value.toString();
    }
}

QVariant NumberConverter::ConvertBack(const QString&) const
{
    throw std::logic_error("NumberConverter cannot convert back");
}

} // namespace Corvane
