/*
 * Reads the accent palette from a compiled-in JSON resource. Palette() registers and opens the
 * resource, and ReadPalette() parses the bytes, skipping unsuitable entries singly but returning
 * an empty list when the text does not parse.
 */
#include "UserControls/Dialogs/ThemeColor.h"

#include <QFile>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

// Stands outside the namespace because Q_INIT_RESOURCE declares a global function and does not
// work inside one.
static void InitPaletteResource()
{
    Q_INIT_RESOURCE(CorvaneDataFiles);
}

namespace Corvane {

QList<ThemeColor> ThemeColor::ReadPalette(const QByteArray& text)
{
    // Anchored, so the whole text must match: "#0078D4" passes, while "#FF0078D4" and "red" do
    // not.
    static const QRegularExpression colour(QRegularExpression::anchoredPattern(QStringLiteral("#[0-9A-Fa-f]{6}")));
    QList<ThemeColor> palette;
    try {
        const auto list = nlohmann::json::parse(text.constData(), text.constData() + text.size());
        if (!list.is_array())
            return {};
        for (const auto& entry : list) {
            if (!entry.is_object())
                continue;
            const auto name = entry.find("Name");
            const auto accent = entry.find("AccentColor");
            if (name == entry.end() || accent == entry.end() || !name->is_string() || !accent->is_string())
                continue;
            ThemeColor item{QString::fromStdString(name->get<std::string>()),
                            QString::fromStdString(accent->get<std::string>())};
            if (colour.match(item.AccentColor).hasMatch())
                palette.append(item);
        }
    } catch (const std::exception&) {
        return {};
    }
    return palette;
}

QList<ThemeColor> ThemeColor::Palette()
{
    InitPaletteResource();
    QFile file(QStringLiteral(":/Data/Files/themes.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ReadPalette(file.readAll());
}

} // namespace Corvane
