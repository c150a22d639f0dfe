/*
 * Prepares outside text for a REST address, by percent-encoding it or by refusing an id that is
 * not digits.
 */
#include "napis/RestPath.h"

#include <QUrl>

#include <algorithm>

#include <stdexcept>
#include <string>

namespace CorvaneApi::napis::RestPath {

QString Encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

void RequireNumericId(const QString& id, const char* what)
{
    // all_of holds for an empty range, so emptiness is tested apart.
    const bool numeric = !id.isEmpty() && std::all_of(id.begin(), id.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!numeric)
        throw std::invalid_argument(std::string("the ") + what + " is not a numeric id");
}

} // namespace CorvaneApi::napis::RestPath
