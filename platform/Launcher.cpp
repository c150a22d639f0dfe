#include "Launcher.h"

#include <QDesktopServices>

namespace Platform::Launcher {

bool IsLaunchable(const QUrl& uri)
{
    if (!uri.isValid() || uri.isRelative() || uri.host().isEmpty())
        return false;
    // QUrl keeps the scheme in lower case, whatever case the text had.
    const QString scheme = uri.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QCoro::Task<bool> LaunchUriAsync(QUrl uri)
{
    if (!IsLaunchable(uri))
        co_return false;
    co_return QDesktopServices::openUrl(uri);
}

} // namespace Platform::Launcher
