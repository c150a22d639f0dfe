#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace CorvaneFakes {

// Stands in for the browser and every other program the desktop could open an address with:
// while it lives it is the handler of the given schemes and keeps each address it is asked to
// open, so a test sees what would have been opened and nothing leaves the machine.
class OpenedAddresses : public QObject {
    Q_OBJECT
public:
    explicit OpenedAddresses(QStringList schemes);
    ~OpenedAddresses() override;

    QList<QUrl> Opened;

public slots:
    void Open(const QUrl& url);

private:
    QStringList _schemes;
};

} // namespace CorvaneFakes
