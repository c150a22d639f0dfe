#pragma once

#include "TileContent.h"

#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace Corvane {

// The live tile on this desktop: a tray icon, where the desktop has a tray, while the live-tile
// switch is on. Its tooltip counts the live channels on the tile, its menu lists them as
// "name — title", and an entry or a click on the icon brings the window forward, as a click on
// the tile starts the application. It follows the tile's stored queue and the switch as the
// background task and the settings dialog change them.
class LiveTileTray : public QObject {
    Q_OBJECT
public:
    explicit LiveTileTray(QWidget* window, QObject* parent = nullptr);
    ~LiveTileTray() override;

    static QString ToolTipFor(const QList<Platform::TileContent>& tiles);
    // One entry per tile: its first text (the channel's name) and its second (the title).
    static QStringList EntriesFor(const QList<Platform::TileContent>& tiles);

    // Whether the icon is in the tray now.
    bool IsShown() const;
    QMenu* Menu() const { return _menu.get(); }

public slots:
    // Reads the switch and the queue again and shows what they hold.
    void Refresh();

private:
    void BringWindowForward();

    QPointer<QWidget> _window;
    std::unique_ptr<QMenu> _menu;
    QSystemTrayIcon* _icon = nullptr;
    QFileSystemWatcher _watcher;
    QTimer _settle;
};

} // namespace Corvane
