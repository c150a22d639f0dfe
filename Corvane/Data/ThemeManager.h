#pragma once

#include "Data/Theme.h"

#include <QObject>
#include <QPalette>
#include <QString>

#include <optional>

namespace Corvane {

// The stored theme, JSON text under Settings::ThemeKey ("theme_settings") in the roaming
// settings, and the live change of the accent colour. Nothing is kept in memory: every read
// goes to the store.
class ThemeManager : public QObject {
    Q_OBJECT
public:
    static ThemeManager& Events();

    // The stored record. Without one, or when the stored text is not a theme record, the
    // default {Dark, "#772ce8", 1, false}, which is not stored.
    static Theme CurrentTheme();

    // Stores the record, applies its accent and raises ThemeChanged. The main theme takes
    // effect at the next start. Throws Platform::StorageError when the store cannot be written.
    static void UpdateTheme(std::optional<ApplicationTheme> mainTheme, qint32 themeType, QString accentColor,
                            bool isDefaultAccentColor);
    // As above, but a record that uses the system's own accent leaves the accent alone.
    static void UpdateTheme(const Theme& theme);

    // Recolours "SystemAccentColor", every solid brush resource whose key contains "accent" in
    // any letter case, and the application palette's highlight and link colours. Only "#" and
    // six hexadecimal digits are a colour; any other text changes nothing.
    static void ChangeAccent(const QString& color);

    // The application palette for a light or dark main theme, with the current accent colour.
    static QPalette PaletteFor(ApplicationTheme theme);

    // The main theme a record without one follows: the desktop's light or dark preference, or
    // none when the desktop states none (the style's own palette then stays).
    static std::optional<ApplicationTheme> SystemTheme();

signals:
    void ThemeChanged();

private:
    ThemeManager() = default;
    static void Store(const Theme& theme);
};

} // namespace Corvane
