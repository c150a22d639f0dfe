/*
 * Sends tiles to the application's TileUpdater and reads back what it stored. Each test tile
 * carries its name in its single text, so a list of names is enough to check content and order.
 * The stored queue is a file, which the fixture removes around every test and which one test fills
 * with damaged data by hand.
 */
#include "TileUpdater.h"

#include "ApplicationData.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using Platform::TileContent;
using Platform::TileUpdater;

TileContent Tile(const QString& name)
{
    TileContent::Binding binding;
    binding.Template = "TileWide";
    binding.Texts = {{name, "bodySubtle", true, 1}};
    return TileContent{{binding}};
}

QStringList Names(const QList<TileContent>& tiles)
{
    QStringList names;
    // value(0) gives a default object when a binding or text is missing, so an incomplete tile
    // yields an empty name and no out-of-range access.
    for (const TileContent& tile : tiles)
        names.append(tile.Bindings.value(0).Texts.value(0).Text);
    return names;
}

class TileUpdaterTest : public ::testing::Test {
protected:
    // Removed before the test as well as after it, in case an aborted run left a file behind.
    void SetUp() override { QFile::remove(TileUpdater::StoredQueuePath()); }
    void TearDown() override { QFile::remove(TileUpdater::StoredQueuePath()); }

    TileUpdater& updater = TileUpdater::CreateTileUpdaterForApplication();
};

TEST_F(TileUpdaterTest, WithoutTheQueueAnUpdateReplacesTheTile)
{
    updater.Update(Tile("one"));
    updater.Update(Tile("two"));
    EXPECT_EQ(Names(TileUpdater::StoredTiles()), QStringList{"two"});
}

TEST_F(TileUpdaterTest, TheQueueKeepsTheNewestSevenInOrder)
{
    updater.EnableNotificationQueue(true);
    updater.Clear();
    for (int i = 1; i <= 9; ++i)
        updater.Update(Tile(QString("ch%1").arg(i)));
    // Nine were sent and seven are kept, so the two oldest, ch1 and ch2, dropped out at the front.
    EXPECT_EQ(Names(TileUpdater::StoredTiles()), (QStringList{"ch3", "ch4", "ch5", "ch6", "ch7", "ch8", "ch9"}));
    EXPECT_EQ(TileUpdater::StoredTiles().value(0), Tile("ch3")) << "a tile reads back as it was sent";

    updater.Clear();
    EXPECT_TRUE(TileUpdater::StoredTiles().isEmpty());
    updater.Update(Tile("again"));
    updater.Update(Tile("more"));
    EXPECT_EQ(Names(TileUpdater::StoredTiles()), (QStringList{"again", "more"})) << "the queue stays on";
    // The mask picks the read bits of group and others; an empty result means neither may read the
    // file.
    EXPECT_EQ(QFile(TileUpdater::StoredQueuePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
}

TEST_F(TileUpdaterTest, ADamagedQueueShowsWhatCanBeReadAndIsReplaced)
{
    // Three kinds of damage: no JSON at all, JSON cut off in the middle, and a list with a foreign
    // entry before a tile.
    for (const QByteArray& stored : {QByteArray("not json"), QByteArray(R"({"queue":true,"tiles":[3,"<tile>",)"),
                                     QByteArray(R"({"queue":true,"tiles":["<toast/>","<tile><visual>)"
                                                R"(<binding template=\"TileWide\"><text>ok</text></binding>)"
                                                R"(</visual></tile>"]})")}) {
        QFile file(TileUpdater::StoredQueuePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored);
        file.close();
        const QStringList shown = Names(TileUpdater::StoredTiles());
        // Accepts both outcomes for each sample, nothing or the one readable tile, but no made-up
        // entry.
        EXPECT_TRUE(shown.isEmpty() || shown == QStringList{"ok"}) << stored.toStdString();
        updater.Update(Tile("fresh"));
        // After an update the new tile has to be last, whatever the damaged file held.
        EXPECT_EQ(Names(TileUpdater::StoredTiles()).last(), "fresh") << stored.toStdString();
    }
}

} // namespace
