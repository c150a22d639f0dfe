#include "PathSegment.h"

#include <QUrl>

#include <stdexcept>

namespace CorvaneApi {

QString PathSegment(const QString& text)
{
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        throw std::invalid_argument("an empty, \".\" or \"..\" path segment");
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace CorvaneApi
