#include "napis/Models/ParseStringConverter.h"

#include <cctype>
#include <charconv>
#include <string>
#include <string_view>

namespace CorvaneApi::napis::Models::ParseStringConverter {

namespace {

bool IsWhite(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::optional<qint64> ParseDecimal(std::string_view s)
{
    while (!s.empty() && IsWhite(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsWhite(s.back()))
        s.remove_suffix(1);
    // from_chars takes a minus sign but not a plus sign.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-')
        s.remove_prefix(1);
    qint64 v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

} // namespace

std::optional<qint64> ReadJson(const Json::Value& j)
{
    if (j.is_null())
        return std::nullopt;
    // A number gives its text; anything but text or a number cannot be a decimal integer.
    std::string text;
    if (j.is_string())
        text = j.get<std::string>();
    else if (j.is_number())
        text = j.dump();
    if (const auto v = ParseDecimal(text))
        return v;
    throw Json::JsonError("Cannot unmarshal type long");
}

Json::Value WriteJson(std::optional<qint64> value)
{
    if (!value)
        return nullptr;
    return std::to_string(*value);
}

} // namespace CorvaneApi::napis::Models::ParseStringConverter
