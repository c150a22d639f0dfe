#pragma once

#include <QLocale>
#include <QString>

namespace Corvane::StringHelpers {

// A count as short text for the channel-points balance: 999, 1K, 12.3K, 150K, 1.23M, 100M.
// Counts below 1,000 and negative counts are written whole with the locale's group separator;
// the decimal separator is the locale's too.
QString FormatPriceValue(qint64 num, const QLocale& locale = QLocale());

} // namespace Corvane::StringHelpers
