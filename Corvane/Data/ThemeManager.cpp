/*
 * Keeps the user's theme as one JSON record in the roaming settings and applies accent changes to
 * the running application. A write goes from an UpdateTheme overload through Store to ChangeAccent
 * and ends with ThemeChanged, raised on the single object that Events returns, so listeners must
 * connect to that object. Reading falls back to defaultTheme when the record is absent or
 * unusable. ChangeAccent leaves the colour in the SystemAccentColor resource, and PaletteFor picks
 * it up from there when it builds a palette.
 */
#include "Data/ThemeManager.h"

#include "AppResources.h"

#include "ApplicationData.h"
#include "Settings.h"
#include "UISettings.h"

#include <QApplication>
#include <QBrush>
#include <QRegularExpression>
#include <QStyle>

namespace Corvane {

namespace {

// The accent here is the same colour as the fallback in PaletteFor (0x77, 0x2c, 0xe8); change the
// two together.
Theme defaultTheme()
{
    Theme theme;
    theme.MainTheme = ApplicationTheme::Dark;
    theme.AccentColor = QStringLiteral("#772ce8");
    theme.ThemeType = 1;
    theme.IsDefaultAccentColor = false;
    return theme;
}

// The pattern is checked first, so the toInt calls need no error flag: "#772ce8" splits into 77,
// 2c and e8 and gives 119, 44, 232.
std::optional<QColor> parseAccent(const QString& text)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("#[0-9A-Fa-f]{6}")));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return QColor(text.mid(1, 2).toInt(nullptr, 16), text.mid(3, 2).toInt(nullptr, 16),
                  text.mid(5, 2).toInt(nullptr, 16));
}

void setAccentRoles(QPalette& palette, const QColor& accent)
{
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::Link, accent);
}

bool haveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

ThemeManager& ThemeManager::Events()
{
    static ThemeManager events;
    return events;
}

Theme ThemeManager::CurrentTheme()
{
    const auto stored = Platform::ApplicationData::RoamingSettings().Lookup(Shared::Settings::ThemeKey);
    if (!stored)
        return defaultTheme();
    // get_if yields null when the setting holds some type other than text, which counts as no
    // record.
    const QString* text = std::get_if<QString>(&*stored);
    if (!text)
        return defaultTheme();
    // A JsonError from parsing or from reading the fields ends in the default; exceptions of other
    // types reach the caller.
    try {
        const auto json = CorvaneApi::Json::ParseText(text->toStdString());
        if (!json.is_object())
            return defaultTheme();
        return CorvaneApi::Json::FromJson<Theme>(json);
    } catch (const CorvaneApi::Json::JsonError&) {
        return defaultTheme();
    }
}

void ThemeManager::Store(const Theme& theme)
{
    const QString text = QString::fromStdString(CorvaneApi::Json::Serialize(theme));
    Platform::ApplicationData::RoamingSettings().Insert(Shared::Settings::ThemeKey, text);
}

void ThemeManager::UpdateTheme(std::optional<ApplicationTheme> mainTheme, qint32 themeType, QString accentColor,
                               bool isDefaultAccentColor)
{
    Theme theme;
    theme.MainTheme = mainTheme;
    theme.ThemeType = themeType;
    theme.AccentColor = accentColor;
    theme.IsDefaultAccentColor = isDefaultAccentColor;
    // Storing comes first: if it throws, the accent stays as it was and no signal is raised.
    Store(theme);
    ChangeAccent(accentColor);
    emit Events().ThemeChanged();
}

void ThemeManager::UpdateTheme(const Theme& theme)
{
    Store(theme);
    if (!theme.IsDefaultAccentColor)
        ChangeAccent(theme.AccentColor);
    emit Events().ThemeChanged();
}

void ThemeManager::ChangeAccent(const QString& color)
{
    const auto accent = parseAccent(color);
    if (!accent)
        return;
    // This key also contains "accent", but it holds a QColor rather than a QBrush, so the loop
    // below passes over it and it has to be set here.
    AppResources::Set(QStringLiteral("SystemAccentColor"), *accent);
    for (const QString& key : AppResources::Keys()) {
        if (!key.toLower().contains(QLatin1String("accent")))
            continue;
        const QVariant value = AppResources::Value(key);
        if (value.metaType() != QMetaType::fromType<QBrush>())
            continue;
        QBrush brush = value.value<QBrush>();
        // Gradient, texture and empty brushes keep their look; only the colour of a solid one is
        // replaced.
        if (brush.style() != Qt::SolidPattern)
            continue;
        brush.setColor(*accent);
        AppResources::Set(key, brush);
    }
    // The application palette belongs to QApplication, so a process running with a plainer
    // application object updates the resources only.
    if (haveWidgets()) {
        QPalette palette = QApplication::palette();
        setAccentRoles(palette, *accent);
        QApplication::setPalette(palette);
    }
}

std::optional<ApplicationTheme> ThemeManager::SystemTheme()
{
    const auto dark = Platform::UISettings::PrefersDark();
    if (!dark)
        return std::nullopt;
    return *dark ? ApplicationTheme::Dark : ApplicationTheme::Light;
}

QPalette ThemeManager::PaletteFor(ApplicationTheme theme)
{
    QPalette palette;
    if (theme == ApplicationTheme::Light) {
        // A style exists only with QApplication; without one a palette is derived from white
        // instead.
        palette = haveWidgets() ? QApplication::style()->standardPalette() : QPalette(Qt::white);
    } else {
        const QColor window(0x1f, 0x1f, 0x23);
        const QColor base(0x18, 0x18, 0x1b);
        const QColor text(0xef, 0xef, 0xf1);
        const QColor disabled(0x7a, 0x7a, 0x85);
        // Argument order: window text, button, light, dark, mid, text, bright text, base, window.
        palette = QPalette(text, window, window.lighter(150), window.darker(150), window.lighter(120), text, text,
                           base, window);
        palette.setColor(QPalette::AlternateBase, window.lighter(110));
        palette.setColor(QPalette::ToolTipBase, base);
        palette.setColor(QPalette::ToolTipText, text);
        palette.setColor(QPalette::PlaceholderText, disabled);
        palette.setColor(QPalette::HighlightedText, Qt::white);
        palette.setColor(QPalette::LinkVisited, text.darker(130));
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, disabled);
    }
    // Set last, so that the accent replaces whatever highlight and link colours either branch left
    // in the palette.
    setAccentRoles(palette, AppResources::Color(QStringLiteral("SystemAccentColor")).value_or(QColor(0x77, 0x2c, 0xe8)));
    return palette;
}

} // namespace Corvane
