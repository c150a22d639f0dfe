/*
 * Hashes text in one stateless call, handing the work to Qt's own MD5 implementation.
 */
#include "Md5Helper.h"

#include <QCryptographicHash>

namespace CorvaneApi::Md5Helper {

QString HashString(const QString& input)
{
    const QByteArray digest = QCryptographicHash::hash(input.toUtf8(), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex());
}

} // namespace CorvaneApi::Md5Helper
