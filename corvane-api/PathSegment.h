#pragma once

#include <QString>

namespace CorvaneApi {

// `text` percent-encoded as one segment of a URL path: every character but the unreserved ones
// (letters, digits, "-", ".", "_", "~") is escaped, so a "/", "?" or "#" in outside text stays
// inside its segment. An empty text, "." and ".." would still change the path (the address
// layer reads "%2E" as "."), so they throw std::invalid_argument.
QString PathSegment(const QString& text);

} // namespace CorvaneApi
