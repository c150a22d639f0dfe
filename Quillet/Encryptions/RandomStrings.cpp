#include "Encryptions/RandomStrings.h"

#include <QRandomGenerator>

#include <stdexcept>
#include <string>

namespace Quillet::Encryptions::RandomStrings {

namespace {
constexpr char symbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int symbolCount = sizeof symbols - 1;
}

QString RandomString(int length)
{
    if (length < 0)
        throw std::out_of_range("count must not be negative (was " + std::to_string(length)
                                + ")");
    // The process-wide generator is seeded per run and safe to share between threads.
    QRandomGenerator* random = QRandomGenerator::global();
    QString text(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        text[i] = QLatin1Char(symbols[random->bounded(symbolCount)]);
    return text.toLower();
}

} // namespace Quillet::Encryptions::RandomStrings
