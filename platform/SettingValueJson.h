#pragma once

#include "ApplicationData.h"

#include <nlohmann/json.hpp>

// How one setting is kept in its container's file: {"t": kind, "v": value} with the kinds
// "i32", "f64", "bool" and "str". Finite doubles are JSON numbers written in their shortest
// exact form; NaN and the infinities, which JSON numbers cannot hold, are the texts "NaN",
// "Infinity" and "-Infinity".
namespace Platform::SettingValueJson {

nlohmann::ordered_json Encode(const SettingValue& value);

// nullopt for an entry of an unknown kind or a value that does not fit its kind.
std::optional<SettingValue> Decode(const nlohmann::ordered_json& entry);

} // namespace Platform::SettingValueJson
