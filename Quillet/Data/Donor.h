#pragma once

#include "Json/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace Quillet::Data {

// One donation of the donations document.
struct Donor {
    // The amount converted into the common currency the ranking compares.
    double Converted = 0;
    // The currency of Value.
    QString Currency;
    QDateTime Date;
    // The donor's address, which tells donors apart. Never shown or logged.
    QString Email;
    QString Name;
    double Value = 0;
    std::optional<QString> Note;
};

CV_JSON_TABLE(Donor, CV_FIELD(Converted, "converted"), CV_FIELD(Currency, "currency"), CV_FIELD(Date, "date"),
              CV_FIELD(Email, "email"), CV_FIELD(Name, "name"), CV_FIELD(Value, "value"), CV_FIELD(Note, "note"))

} // namespace Quillet::Data
