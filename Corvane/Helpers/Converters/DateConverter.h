#pragma once

#include <QString>
#include <QVariant>

namespace Corvane {

// Shows a date in the current locale as "dd MMMM yyyy" ("05 March 2021" in English).
class DateConverter {
public:
    // "0" for no value (the same text as the number converter); a date, or a date and time in
    // local time, as "dd MMMM yyyy"; any other value as its text.
    QString Convert(const QVariant& value) const;
    // Not supported: throws std::logic_error.
    QVariant ConvertBack(const QString& text) const;
};

} // namespace Corvane
