/*
 * Tests the raw text first, because encoding leaves dots unchanged, and then hands it to
 * napis::RestPath::Encoded.
 */
#include "PathSegment.h"

#include "napis/RestPath.h"

#include <stdexcept>

namespace CorvaneApi {

QString PathSegment(const QString& text)
{
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        throw std::invalid_argument("an empty, \".\" or \"..\" path segment");
    return napis::RestPath::Encoded(text);
}

} // namespace CorvaneApi
