/*
 * Shows the stored live tiles as a tray icon with a tooltip and a menu. The constructor builds the
 * icon, watches the folders of the tile queue and the local settings, and calls Refresh once.
 * After that a folder change starts the settle timer, whose timeout calls Refresh again. Refresh
 * rereads everything from the stores, so no tile state is kept between calls.
 */
#include "LiveTileTray.h"

#include "Settings.h"

#include "ApplicationData.h"
#include "TileUpdater.h"

#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

namespace Corvane {

namespace {

// Both stores are replaced file by file, so their folders are watched, and a burst of changes
// is read once.
constexpr int SettleMs = 200;

// Prefers the desktop theme's icon; without one it draws a white triangle on an accent-coloured
// disc.
QIcon TrayIcon()
{
    const QIcon themed = QIcon::fromTheme(QStringLiteral("corvane"));
    if (!themed.isNull())
        return themed;
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x77, 0x2c, 0xe8));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(4, 4, 56, 56);
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygon({QPoint(26, 18), QPoint(46, 32), QPoint(26, 46)}));
    return QIcon(pixmap);
}

} // namespace

LiveTileTray::LiveTileTray(QWidget* window, QObject* parent)
    : QObject(parent), _window(window), _menu(std::make_unique<QMenu>())
{
    _icon = new QSystemTrayIcon(TrayIcon(), this);
    // The tray icon does not take ownership of the menu, so _menu has to keep it alive.
    _icon->setContextMenu(_menu.get());
    connect(_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other activation reasons, such as the context menu click, must not raise the window.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            BringWindowForward();
    });
    _settle.setSingleShot(true);
    _settle.setInterval(SettleMs);
    connect(&_settle, &QTimer::timeout, this, &LiveTileTray::Refresh);
    try {
        // path() gives the containing folder. Watching the file itself would lose track of it once
        // it is replaced by a new one.
        _watcher.addPath(QFileInfo(Platform::TileUpdater::StoredQueuePath()).path());
        _watcher.addPath(QFileInfo(Platform::ApplicationData::LocalSettings().FilePath()).path());
    } catch (const std::exception&) {
        // Without its folders the tray shows what it read at the start.
    }
    // Each change restarts the timer: changes at 0 ms and 150 ms lead to a single Refresh at about
    // 350 ms.
    connect(&_watcher, &QFileSystemWatcher::directoryChanged, &_settle, qOverload<>(&QTimer::start));
    Refresh();
}

// Defined here, where QMenu is a complete type, as the unique_ptr needs for deleting it; the
// header only declares the class.
LiveTileTray::~LiveTileTray() = default;

QString LiveTileTray::ToolTipFor(const QList<Platform::TileContent>& tiles)
{
    if (tiles.isEmpty())
        return QStringLiteral("Corvane: no live channels");
    if (tiles.size() == 1)
        return QStringLiteral("Corvane: 1 live channel");
    return QStringLiteral("Corvane: %1 live channels").arg(tiles.size());
}

QStringList LiveTileTray::EntriesFor(const QList<Platform::TileContent>& tiles)
{
    QStringList entries;
    for (const Platform::TileContent& tile : tiles) {
        // A tile without bindings gets no entry, though ToolTipFor still counts it, so the menu
        // can be shorter than the number in the tooltip.
        if (tile.Bindings.isEmpty())
            continue;
        const auto& texts = tile.Bindings.first().Texts;
        // value() returns an empty element when the index is out of range, so a binding with one
        // text or none is fine; without a title the entry is the name alone.
        const QString name = texts.value(0).Text;
        const QString title = texts.value(1).Text;
        entries.append(title.isEmpty() ? name : name + QStringLiteral(" — ") + title);
    }
    return entries;
}

bool LiveTileTray::IsShown() const
{
    return _icon->isVisible();
}

void LiveTileTray::Refresh()
{
    // A switch that was never stored counts as off.
    const bool on = Shared::Settings::GetValueAs<bool>(Shared::Settings::LiveTileKey).value_or(false);
    if (!on || !QSystemTrayIcon::isSystemTrayAvailable()) {
        _icon->hide();
        return;
    }
    const QList<Platform::TileContent> tiles = Platform::TileUpdater::StoredTiles();
    _icon->setToolTip(ToolTipFor(tiles));
    // Clearing deletes the actions the menu owns, and their connections with them, so repeated
    // refreshes do not pile up entries.
    _menu->clear();
    for (const QString& entry : EntriesFor(tiles)) {
        // The texts are the service's: shown as they are, never as markup or shortcuts.
        QAction* action = _menu->addAction(QString(entry).replace(QLatin1Char('&'), QStringLiteral("&&")));
        connect(action, &QAction::triggered, this, &LiveTileTray::BringWindowForward);
    }
    _icon->show();
}

void LiveTileTray::BringWindowForward()
{
    // The window is not owned here; the QPointer turns null once it has been destroyed.
    if (!_window)
        return;
    // Clears only the minimized flag, so a maximized window comes back maximized.
    _window->setWindowState(_window->windowState() & ~Qt::WindowMinimized);
    _window->show();
    _window->raise();
    _window->activateWindow();
}

} // namespace Corvane
