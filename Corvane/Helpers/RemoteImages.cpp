/*
 * Asks the shared loader for pictures and notes each address still pending, so Loaded is passed on
 * only for addresses requested here.
 */
#include "RemoteImages.h"

#include "ImageEx.h"

namespace Corvane {

RemoteImages::RemoteImages(QObject* parent, Platform::ImageEx* loader)
    : QObject(parent), _loader(loader ? loader : &Platform::ImageEx::Shared())
{
    connect(_loader, &Platform::ImageEx::Loaded, this, [this](const QUrl& address) {
        if (_waiting.remove(address))
            emit Loaded(address);
    });
    connect(_loader, &Platform::ImageEx::Failed, this, [this](const QUrl& address) { _waiting.remove(address); });
}

QPixmap RemoteImages::Get(const QUrl& address)
{
    return Get(address, QSize());
}

QPixmap RemoteImages::Get(const QUrl& address, const QSize& size)
{
    if (!_loader)
        return {};
    QPixmap picture = _loader->Load(address, size);
    // Null without the Failed state means still loading; a set makes repeated requests end in one
    // Loaded.
    if (picture.isNull() && _loader->StateOf(address) != Platform::ImageEx::State::Failed)
        _waiting.insert(address);
    return picture;
}

} // namespace Corvane
