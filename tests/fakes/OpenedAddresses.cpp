/*
 * Registers itself for each scheme on construction and unregisters on destruction; in between, Qt
 * calls Open by its slot name, which must match the string.
 */
#include "OpenedAddresses.h"

#include <QDesktopServices>

namespace CorvaneFakes {

OpenedAddresses::OpenedAddresses(QStringList schemes) : _schemes(std::move(schemes))
{
    for (const QString& scheme : _schemes)
        QDesktopServices::setUrlHandler(scheme, this, "Open");
}

OpenedAddresses::~OpenedAddresses()
{
    for (const QString& scheme : _schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void OpenedAddresses::Open(const QUrl& url)
{
    Opened.append(url);
}

} // namespace CorvaneFakes
