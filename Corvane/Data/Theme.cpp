/*
 * Converts the main theme between JSON and the enum; input that is neither a known number nor a
 * known name reaches the single throw with `out` unchanged.
 */
#include "Data/Theme.h"

namespace Corvane {

void ReadValue(const CorvaneApi::Json::Value& j, ApplicationTheme& out)
{
    if (j.is_number_integer()) {
        const auto number = j.get<qint64>();
        // Checked before the cast, which would otherwise turn 2 into a value without an
        // enumerator.
        if (number == 0 || number == 1) {
            out = static_cast<ApplicationTheme>(number);
            return;
        }
    } else if (j.is_string()) {
        const auto& name = j.get_ref<const std::string&>();
        if (name == "Light" || name == "Dark") {
            out = name == "Light" ? ApplicationTheme::Light : ApplicationTheme::Dark;
            return;
        }
    }
    throw CorvaneApi::Json::JsonError("Cannot unmarshal type ApplicationTheme");
}

void WriteValue(CorvaneApi::Json::Value& j, ApplicationTheme value)
{
    j = static_cast<int>(value);
}

} // namespace Corvane
