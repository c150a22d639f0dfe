/*
 * Turns a setting into a tagged JSON object and back. Encode picks the tag from the type the
 * variant holds; Decode checks the object's shape, then lets the tag decide which value types are
 * accepted, so a damaged entry gives nullopt.
 */
#include "SettingValueJson.h"

#include <cmath>
#include <limits>

namespace Platform::SettingValueJson {

namespace {

using Json = nlohmann::ordered_json;

Json encodeDouble(double value)
{
    // The JSON library writes non-finite numbers as null, which decodeDouble would refuse, so they
    // become texts first.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    return value;
}

std::optional<SettingValue> decodeInt(const Json& v)
{
    // The parser stores non-negative integers as unsigned, so 7 is handled here and -7 further
    // down. The range is checked before the cast: 2147483648 is one past the qint32 maximum and is
    // refused.
    if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        if (n > std::uint64_t(std::numeric_limits<qint32>::max()))
            return std::nullopt;
        return SettingValue(qint32(n));
    }
    // A number with a fraction part, even 1.0, is refused and not rounded.
    if (!v.is_number_integer())
        return std::nullopt;
    const auto n = v.get<std::int64_t>();
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return SettingValue(qint32(n));
}

std::optional<SettingValue> decodeDouble(const Json& v)
{
    // Integers pass too, so a 3 stored under "f64" reads as 3.0.
    if (v.is_number())
        return SettingValue(v.get<double>());
    if (v == "NaN")
        return SettingValue(std::numeric_limits<double>::quiet_NaN());
    if (v == "Infinity")
        return SettingValue(std::numeric_limits<double>::infinity());
    if (v == "-Infinity")
        return SettingValue(-std::numeric_limits<double>::infinity());
    return std::nullopt;
}

} // namespace

Json Encode(const SettingValue& value)
{
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, qint32>)
                return {{"t", "i32"}, {"v", v}};
            else if constexpr (std::is_same_v<T, double>)
                return {{"t", "f64"}, {"v", encodeDouble(v)}};
            else if constexpr (std::is_same_v<T, bool>)
                return {{"t", "bool"}, {"v", v}};
            else
                return {{"t", "str"}, {"v", v.toStdString()}};
        },
        value);
}

std::optional<SettingValue> Decode(const Json& entry)
{
    if (!entry.is_object())
        return std::nullopt;
    const auto kind = entry.find("t");
    const auto v = entry.find("v");
    // The tag must be known to be a string here, because get_ref below throws on another type.
    if (kind == entry.end() || v == entry.end() || !kind->is_string())
        return std::nullopt;
    const auto& name = kind->get_ref<const std::string&>();
    if (name == "i32")
        return decodeInt(*v);
    if (name == "f64")
        return decodeDouble(*v);
    // A known tag whose value has the wrong type falls through to the final nullopt.
    if (name == "bool" && v->is_boolean())
        return SettingValue(v->get<bool>());
    if (name == "str" && v->is_string())
        return SettingValue(QString::fromStdString(v->get<std::string>()));
    return std::nullopt;
}

} // namespace Platform::SettingValueJson
