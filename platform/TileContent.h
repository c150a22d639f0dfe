#pragma once

#include "AdaptiveText.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Platform {

// A live-tile payload in the adaptive tile schema: one binding per tile size.
struct TileContent {
    struct Binding {
        QString Template; // "TileMedium", "TileWide", "TileLarge"
        QString Branding;
        std::optional<QUrl> BackgroundImage;
        int HintOverlay = 0;
        QList<AdaptiveText> Texts;

        bool operator==(const Binding&) const = default;
    };

    QList<Binding> Bindings;

    bool operator==(const TileContent&) const = default;

    // <tile><visual><binding template=".." branding=".."><image placement="background" ..>
    // <text ..>..</text></binding>..</visual></tile>
    QString GetXml() const;
    // Reads a payload GetXml wrote; throws std::invalid_argument for anything else.
    static TileContent FromXml(const QString& xml);
};

} // namespace Platform
