#pragma once

#include <QString>
#include <QVariant>

namespace Corvane {

// Shows a count in the current locale: digit groups, no decimals ("1,234,567" in English).
class NumberConverter {
public:
    // "0" for no value; a number rounded to a whole one (halves away from zero) with the
    // locale's group separator; any other value as its text.
    QString Convert(const QVariant& value) const;
    // Not supported: throws std::logic_error.
    QVariant ConvertBack(const QString& text) const;
};

} // namespace Corvane
