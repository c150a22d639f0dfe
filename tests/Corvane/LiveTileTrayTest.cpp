/*
 * Checks how tiles in the updater's queue turn into a tray icon's tool tip and menu. The first
 * test calls the static text builders directly. The second fills the shared updater, builds a
 * LiveTileTray after that and follows the live-tile setting; what it expects depends on whether
 * the desktop has a tray.
 */
#include "Helpers/LiveTileTray.h"

#include "Settings.h"

#include "TileUpdater.h"

#include <QFile>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Corvane::LiveTileTray;
using Platform::TileContent;

TileContent Tile(QString name, QString title)
{
    TileContent::Binding binding;
    binding.Template = "TileMedium";
    // The name comes first and the title second, the order in which EntriesFor joins them.
    binding.Texts = {{std::move(name), "bodySubtle", true, 1}, {std::move(title), "body", true, 2}};
    return TileContent{{binding, binding}};
}

TEST(LiveTileTrayTest, TooltipCountsAndMenuNamesTheLiveChannels)
{
    EXPECT_EQ(LiveTileTray::ToolTipFor({}), "Corvane: no live channels");
    EXPECT_EQ(LiveTileTray::ToolTipFor({Tile("A", "a")}), "Corvane: 1 live channel");
    EXPECT_EQ(LiveTileTray::ToolTipFor({Tile("A", "a"), Tile("B", "b")}), "Corvane: 2 live channels");
    // An empty title leaves the name without a dash and a tile with no bindings gives no row, so
    // three tiles make two entries.
    EXPECT_EQ(LiveTileTray::EntriesFor({Tile("Alpha", "Any% & more"), Tile("Beta", ""), TileContent{}}),
              (QStringList{"Alpha — Any% & more", "Beta"}));
}

TEST(LiveTileTrayTest, FollowsTheSwitchAndTheQueueWhereATrayExists)
{
    QWidget window;
    Corvane::Shared::Settings::SetValue(Corvane::Shared::Settings::LiveTileKey, true);
    auto& updater = Platform::TileUpdater::CreateTileUpdaterForApplication();
    updater.EnableNotificationQueue(true);
    updater.Clear();
    updater.Update(Tile("Alpha", "Any% & more"));
    LiveTileTray tray(&window);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        EXPECT_FALSE(tray.IsShown()) << "without a tray there is no icon";
    } else {
        EXPECT_TRUE(tray.IsShown());
        ASSERT_EQ(tray.Menu()->actions().size(), 1);
        // QMenu reads a single & as a shortcut mark, so the menu text has to double it to show
        // one.
        EXPECT_EQ(tray.Menu()->actions()[0]->text(), "Alpha — Any% && more");
        Corvane::Shared::Settings::SetValue(Corvane::Shared::Settings::LiveTileKey, false);
        tray.Refresh();
        EXPECT_FALSE(tray.IsShown());
    }
    QFile::remove(Platform::TileUpdater::StoredQueuePath());
    Corvane::Shared::Settings::SetValue(Corvane::Shared::Settings::LiveTileKey, false);
}

} // namespace
