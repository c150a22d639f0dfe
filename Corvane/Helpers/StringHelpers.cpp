#include "StringHelpers.h"

namespace Corvane::StringHelpers {

namespace {

// count / divisor rounded half away from zero to at most `decimals` places, trailing zeros of
// the fraction left out, then `suffix`. Integer arithmetic keeps halves exact (1,250 / 1,000 is
// 1.25, never 1.2499...); the counts reaching here are not negative.
QString Compact(qint64 count, qint64 divisor, int decimals, QChar suffix, const QLocale& locale)
{
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // The whole part and the remainder are rounded apart, so no product can overflow.
    const qint64 whole = count / divisor;
    const qint64 rest = count % divisor;
    const qint64 scaledRest = (rest * scale * 2 + divisor) / (divisor * 2); // rounded fraction
    qint64 integer = whole + scaledRest / scale;
    qint64 fraction = scaledRest % scale;
    int digits = decimals;
    while (digits > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    QString text = QString::number(integer);
    if (digits > 0)
        text += locale.decimalPoint() + QString::number(fraction).rightJustified(digits, QLatin1Char('0'));
    return text + suffix;
}

} // namespace

QString FormatPriceValue(qint64 num, const QLocale& locale)
{
    const QChar million(u'M');
    const QChar thousand(u'K');
    if (num < 0)
        return locale.toString(num);
    if (num >= 100'000'000)
        return Compact(num - 500'000, 1'000'000, 0, million, locale);
    if (num >= 10'000'000)
        return Compact(num >= 10'500'000 ? num - 50'000 : num, 1'000'000, 1, million, locale);
    if (num >= 1'000'000)
        return Compact(num >= 1'005'000 ? num - 5'000 : num, 1'000'000, 2, million, locale);
    if (num >= 100'000)
        return Compact(num >= 100'500 ? num - 500 : num, 1'000, 0, thousand, locale);
    if (num >= 10'000)
        return Compact(num >= 10'550 ? num - 50 : num, 1'000, 1, thousand, locale);
    if (num >= 1'000)
        return Compact(num >= 1'005 ? num - 5 : num, 1'000, 1, thousand, locale);
    return locale.toString(num);
}

} // namespace Corvane::StringHelpers
