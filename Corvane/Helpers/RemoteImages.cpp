#include "RemoteImages.h"

#include <QNetworkReply>

namespace Corvane {

RemoteImages::RemoteImages(QObject* parent)
    : QObject(parent)
{
    _network.setTransferTimeout();
}

QPixmap RemoteImages::Get(const QUrl& address)
{
    if (const auto found = _pictures.constFind(address); found != _pictures.cend())
        return *found;
    const QString scheme = address.scheme();
    if (!_asked.contains(address) && (scheme == QLatin1String("https") || scheme == QLatin1String("http"))) {
        _asked.insert(address);
        Fetch(address);
    }
    return {};
}

void RemoteImages::Fetch(const QUrl& address)
{
    QNetworkReply* reply = _network.get(QNetworkRequest(address));
    connect(reply, &QNetworkReply::finished, this, [this, reply, address] {
        reply->deleteLater();
        QPixmap picture;
        if (reply->error() != QNetworkReply::NoError || !picture.loadFromData(reply->readAll()))
            return;
        _pictures.insert(address, picture);
        emit Loaded(address);
    });
}

} // namespace Corvane
