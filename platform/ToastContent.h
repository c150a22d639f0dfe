#pragma once

#include "AdaptiveText.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Platform {

// What one toast shows. Every text is plain: nothing in it is read as markup.
struct ToastContent {
    // Given back on activation: a channel login, or empty for a toast that only brings the
    // program forward.
    QString Launch;
    // The title first, then the lines of the body.
    QList<AdaptiveText> Texts;
    // An image beside the texts (http or https addresses), drawn round when asked.
    std::optional<QUrl> AppLogo;
    bool CircleLogo = false;

    bool operator==(const ToastContent&) const = default;

    // The payload in the generic toast schema: <toast launch=".."><visual><binding
    // template="ToastGeneric"> with one <text> per text and the logo as an <image> placed
    // "appLogoOverride".
    QString GetXml() const;
    // Reads a payload GetXml wrote; throws std::invalid_argument for anything else.
    static ToastContent FromXml(const QString& xml);
};

} // namespace Platform
