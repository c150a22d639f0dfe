#pragma once

#include <QString>

// Outside values placed in REST addresses.
namespace CorvaneApi::napis::RestPath {

// `text` percent-encoded so it stays one path segment or one query value.
QString Encoded(const QString& text);

// Throws std::invalid_argument naming `what` unless `id` is a non-empty run of ASCII digits.
void RequireNumericId(const QString& id, const char* what);

} // namespace CorvaneApi::napis::RestPath
