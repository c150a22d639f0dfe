#pragma once

#include <QList>
#include <QString>

namespace Corvane {

// An accent colour the settings dialog offers: its name and "#" with six hexadecimal digits.
struct ThemeColor {
    QString Name;
    QString AccentColor;

    // The packaged palette (":/Data/Files/themes.json", a list of {"Name", "AccentColor"}), in
    // file order; entries that are not a name and such a colour are left out, and an unreadable
    // file gives no entries.
    static QList<ThemeColor> Palette();
    static QList<ThemeColor> ReadPalette(const QByteArray& text);
};

} // namespace Corvane
