#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace Corvane {

// Pictures of web addresses for the panels' rows, fetched once and kept while the owner lives.
// Only http and https addresses are fetched; a picture that fails to load is not asked again.
class RemoteImages : public QObject {
    Q_OBJECT
public:
    explicit RemoteImages(QObject* parent = nullptr);

    // The picture when it has arrived; otherwise a null pixmap, and the fetch is started.
    QPixmap Get(const QUrl& address);

signals:
    void Loaded(const QUrl& address);

private:
    QCoro::Task<> Fetch(QUrl address);

    QNetworkAccessManager _network;
    QHash<QUrl, QPixmap> _pictures;
    QSet<QUrl> _asked;
};

} // namespace Corvane
