#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QUrl>

namespace Platform {
class ImageEx;
}

namespace Corvane {

// Pictures of web addresses for one panel's rows, through the program's one image loader: its
// bounded caches keep them, and a download on its way serves everyone who asks. Loaded tells
// this owner of the pictures it asked for; an owner that goes hears nothing more.
class RemoteImages : public QObject {
    Q_OBJECT
public:
    // On the shared loader unless another is given.
    explicit RemoteImages(QObject* parent = nullptr, Platform::ImageEx* loader = nullptr);

    // The picture as decoded when it has arrived; otherwise a null pixmap, and the fetch is
    // started. Only http and https addresses are fetched; a failed one rests a while.
    QPixmap Get(const QUrl& address);
    // The picture scaled to fill `size`, its overflow cut evenly.
    QPixmap Get(const QUrl& address, const QSize& size);

signals:
    void Loaded(const QUrl& address);

private:
    QPointer<Platform::ImageEx> _loader;
    QSet<QUrl> _waiting;
};

} // namespace Corvane
