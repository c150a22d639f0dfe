#pragma once

#include <QString>
#include <QUrl>

namespace Platform {

// Sharing a link: there is no system share sheet on the Linux desktop, so the link is copied
// to the clipboard, where the user pastes it wherever they want to share it.
namespace Share {

// Copies `link` to the clipboard (as text and as a link). Only http and https links (see
// Launcher::IsLaunchable) are copied; false, with the clipboard unchanged, for anything else.
// The title has no place on the clipboard; it is taken so callers give what a share needs.
bool ShareLink(const QUrl& link, const QString& title);

} // namespace Share

} // namespace Platform
