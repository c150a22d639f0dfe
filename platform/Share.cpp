/*
 * Puts a launchable link on the clipboard, both forms in one QMimeData object.
 */
#include "Share.h"

#include "Launcher.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace Platform::Share {

bool ShareLink(const QUrl& link, const QString& title)
{
    Q_UNUSED(title);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !Launcher::IsLaunchable(link))
        return false;
    auto* data = new QMimeData;
    data->setText(link.toString(QUrl::FullyEncoded));
    data->setUrls({link});
    // The clipboard takes ownership of data, so nothing here deletes it.
    clipboard->setMimeData(data);
    return true;
}

} // namespace Platform::Share
