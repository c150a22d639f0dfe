#pragma once

// Reading and writing the case files of this folder's parameterised tests (one JSON file per
// case under tests/fixtures/<area>/).

#include "Json/Json.h"

#include <QString>

namespace JsonCases {

using CorvaneApi::Json::Value;

// The case file at `path`; a file that cannot be read fails the case.
Value ReadCase(const QString& path);
// Writes `testCase` into the file at `path` (indented, one member a line), replacing it whole.
void WriteCase(const QString& path, const Value& testCase);
// Whether the environment variable `variable` is "1": a deliberate rewrite of the expected
// outputs, never set by a committed test.
bool Rewriting(const char* variable);

// Compares the case's "expected" with `actual` without regard to member order; with
// CORVANE_REWRITE_FIXTURES=1 writes `actual` into the case file as its "expected" instead.
void ExpectOrRewrite(const QString& path, Value testCase, const Value& actual);

} // namespace JsonCases
