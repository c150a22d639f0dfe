#pragma once

#include "Json/Json.h"

#include <optional>

namespace CorvaneApi::napis::Models::ParseStringConverter {

// A 64-bit integer carried as decimal text. Reading takes a JSON string or number, allows white
// space around it and a leading sign, and fails with "Cannot unmarshal type long" on anything
// else (a fraction, an exponent form, an empty text); a JSON null is no value.
std::optional<qint64> ReadJson(const Json::Value& j);

// The number's decimal text as a JSON string; no value is a JSON null.
Json::Value WriteJson(std::optional<qint64> value);

} // namespace CorvaneApi::napis::Models::ParseStringConverter
