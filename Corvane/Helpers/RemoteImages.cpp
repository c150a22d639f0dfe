#include "RemoteImages.h"

#include <QNetworkReply>
#include <QPointer>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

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

QCoro::Task<> RemoteImages::Fetch(QUrl address)
{
    QPointer<RemoteImages> self(this);
    std::unique_ptr<QNetworkReply> reply(co_await _network.get(QNetworkRequest(address)));
    if (!self || reply->error() != QNetworkReply::NoError)
        co_return;
    QPixmap picture;
    if (!picture.loadFromData(reply->readAll()))
        co_return;
    _pictures.insert(address, picture);
    emit Loaded(address);
}

} // namespace Corvane
