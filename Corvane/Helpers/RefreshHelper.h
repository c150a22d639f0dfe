#pragma once

#include <QObject>

namespace Corvane {

// The shell's refresh button asks the page shown to reload. The sender is the refresh
// animation, which the page that reloads runs while it loads.
class RefreshHelper : public QObject {
    Q_OBJECT
public:
    static RefreshHelper& Events();
    static void RequestRefresh(QObject* sender);

signals:
    void RefreshRequested(QObject* sender);

private:
    RefreshHelper() = default;
};

} // namespace Corvane
