/*
 * Supplies sender name colours and turns "#RRGGBB" text into colours. Both brush functions wrap
 * their QColor counterparts, so the parsing and the random choice each live in one place.
 */
#include "ColorHelpers.h"

#include <QRandomGenerator>

namespace Corvane::ColorHelpers {

namespace {

// Returns 0 to 15 for an ASCII hexadecimal digit of either case and -1 for anything else, which
// ConvertToColor2 takes as a malformed colour.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

const QStringList& colors()
{
    static const QStringList table{
        QStringLiteral("#FF0000"), QStringLiteral("#0000FF"), QStringLiteral("#008000"), QStringLiteral("#B22222"),
        QStringLiteral("#FF7F50"), QStringLiteral("#9ACD32"), QStringLiteral("#FF4500"), QStringLiteral("#2E8B57"),
        QStringLiteral("#DAA520"), QStringLiteral("#D2691E"), QStringLiteral("#5F9EA0"), QStringLiteral("#1E90FF"),
        QStringLiteral("#FF69B4"), QStringLiteral("#8A2BE2"), QStringLiteral("#00FF7F"),
    };
    return table;
}

QColor RandomColor2()
{
    const QStringList& table = colors();
    // The upper bound is exclusive, so the pick is a valid index as long as the table is not
    // empty.
    const auto pick = QRandomGenerator::global()->bounded(static_cast<int>(table.size()));
    // Dereferenced without a check: an entry added to the table must be in the "#RRGGBB" form.
    return *ConvertToColor2(table.at(pick));
}

QBrush RandomColor()
{
    return QBrush(RandomColor2());
}

std::optional<QColor> ConvertToColor2(const QString& co)
{
    if (co.size() != 7 || co.front() != QLatin1Char('#'))
        return std::nullopt;
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        // Channel i takes characters 1 + 2i and 2 + 2i. For "#FF7F50" and i = 1 these are '7' and
        // 'F', giving 7 * 16 + 15 = 127; the whole colour is 255, 127, 80.
        const int high = HexDigit(co.at(1 + 2 * i));
        const int low = HexDigit(co.at(2 + 2 * i));
        if (high < 0 || low < 0)
            return std::nullopt;
        channels[i] = high * 16 + low;
    }
    return QColor(channels[0], channels[1], channels[2], 255);
}

std::optional<QBrush> ConvertToColor(const QString& co)
{
    const auto color = ConvertToColor2(co);
    if (!color)
        return std::nullopt;
    return QBrush(*color);
}

} // namespace Corvane::ColorHelpers
