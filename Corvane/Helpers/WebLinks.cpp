/*
 * Joins the configured root and the encoded segments into a strictly parsed URL; a slash inside a
 * segment becomes %2F.
 */
#include "Helpers/WebLinks.h"

#include "Config/AppConfig.h"

namespace Corvane {

QUrl ServiceWebLink(const QStringList& segments)
{
    QString link = Shared::AppConfig::Url("service.webRoot").toString();
    while (link.endsWith(u'/'))
        link.chop(1);
    for (const QString& segment : segments)
        link += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return QUrl(link, QUrl::StrictMode);
}

} // namespace Corvane
