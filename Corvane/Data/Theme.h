#pragma once

#include "Json/Json.h"

#include <QString>

#include <optional>

namespace Corvane {

enum class ApplicationTheme { Light = 0, Dark = 1 };

// The stored theme: JSON text under "theme_settings" in the roaming settings, written as
// {"MainTheme":1,"AccentColor":"#772ce8","ThemeType":1,"IsDefaultAccentColor":false}.
struct Theme {
    // No value: follow the system's light or dark choice.
    std::optional<ApplicationTheme> MainTheme;
    // "#" and six hexadecimal digits: red, green, blue.
    QString AccentColor;
    qint32 ThemeType = 0;
    // The accent is the system's own accent colour.
    bool IsDefaultAccentColor = false;
};

CV_JSON_TABLE(Theme, CV_FIELD(MainTheme, "MainTheme"), CV_FIELD(AccentColor, "AccentColor"),
              CV_FIELD(ThemeType, "ThemeType"), CV_FIELD(IsDefaultAccentColor, "IsDefaultAccentColor"))

// The main theme is written as its number; reading takes its name ("Light", "Dark") as well.
void ReadValue(const CorvaneApi::Json::Value& j, ApplicationTheme& out);
void WriteValue(CorvaneApi::Json::Value& j, ApplicationTheme value);

} // namespace Corvane
