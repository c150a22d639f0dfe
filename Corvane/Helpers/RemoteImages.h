#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QUrl>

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
    // The reply belongs to the network manager, so a fetch still on its way when the owner
    // goes is dropped with it and nothing waits for it.
    void Fetch(const QUrl& address);

    QNetworkAccessManager _network;
    QHash<QUrl, QPixmap> _pictures;
    QSet<QUrl> _asked;
};

} // namespace Corvane
