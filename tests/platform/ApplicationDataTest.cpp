/*
 * Exercises a settings store that keeps typed values in JSON files, one for local and one for
 * roaming settings. Tests write through a container, then read back through it or look at the file
 * itself for its bytes, its mode and the copies set aside. Some put damaged bytes in place first,
 * which works because the store reads the file anew. The folder on disk is the state they share,
 * so the fixture clears it around each test, and two runs on the same data folder would disturb
 * each other.
 */
#include "ApplicationData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sys/stat.h>

using Platform::ApplicationDataContainer;
using Platform::SettingValue;
namespace ApplicationData = Platform::ApplicationData;

namespace {

// The fixture deletes this folder with all its contents, so the tests need a data location of
// their own. The store must resolve to the same root, which the FilePath check below confirms.
QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/corvane";
}

// Returns -1 when the path cannot be examined; no mode has that value, so a missing file fails the
// comparison.
int modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // Drops the file type and keeps the permission bits, so a regular file's 0100600 compares as
    // 0600.
    return int(info.st_mode & 0777);
}

// A file that cannot be opened reads as no bytes, the same as an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts bytes in place behind the store's back. A failed ASSERT leaves only this helper, not the
// calling test.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    // The fixture has removed the folder, and opening a file for writing does not create its
    // parents.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class ApplicationDataTest : public ::testing::Test {
protected:
    // Clearing beforehand as well covers what an aborted run left behind.
    void SetUp() override { QDir(dataFolder()).removeRecursively(); }
    void TearDown() override { QDir(dataFolder()).removeRecursively(); }
};

// Every read goes to the file, so a fresh container object sees what a restarted program sees.
TEST_F(ApplicationDataTest, ValuesKeepTheirKindAcrossARestart)
{
    // Values whose kind or content is easily lost in JSON: 1.0 can be written like the integer 1,
    // the text "5" looks like a number, and infinity has no JSON number at all.
    const std::vector<std::pair<QString, SettingValue>> cases = {
        {"int", qint32(5)},
        {"negative", qint32(-1)},
        {"int-min", std::numeric_limits<qint32>::min()},
        {"int-max", std::numeric_limits<qint32>::max()},
        {"whole-double", 1.0},
        {"zero-double", 0.0},
        {"third", 1.0 / 3.0},
        {"tenth", 0.1},
        {"tiny", std::numeric_limits<double>::denorm_min()},
        {"huge", std::numeric_limits<double>::max()},
        {"infinite", -std::numeric_limits<double>::infinity()},
        {"true", true},
        {"false", false},
        {"text", QString("[\"en\",\"de\"]")},
        {"empty-text", QString()},
        {"number-text", QString("5")},
        {"unicode", QString::fromUtf8("ĉ\xF0\x9F\x98\x80\n\t\"\\")},
    };
    for (const auto& [key, value] : cases)
        ApplicationData::LocalSettings().Insert(key, value);

    const ApplicationDataContainer restarted(ApplicationData::LocalSettings().FilePath());
    for (const auto& [key, value] : cases) {
        const auto read = restarted.Lookup(key);
        // Stops here, since reading an empty optional below would be undefined.
        ASSERT_TRUE(read.has_value()) << key.toStdString();
        // The variant's own comparison fails on a different kind too; checking the index first
        // shows whether the kind or the value was wrong.
        EXPECT_EQ(read->index(), value.index()) << key.toStdString();
        EXPECT_EQ(*read, value) << key.toStdString();
    }
}

// Covers what equality cannot see: -0.0 equals 0.0, so the sign is read with signbit, and NaN is
// unequal even to itself, so it is tested with isnan.
TEST_F(ApplicationDataTest, DoublesRoundTripBitForBit)
{
    auto store = ApplicationData::LocalSettings();
    store.Insert("minus-zero", -0.0);
    store.Insert("nan", std::numeric_limits<double>::quiet_NaN());
    const double minusZero = std::get<double>(*store.Lookup("minus-zero"));
    EXPECT_EQ(minusZero, 0.0);
    EXPECT_TRUE(std::signbit(minusZero));
    EXPECT_TRUE(std::isnan(std::get<double>(*store.Lookup("nan"))));
}

TEST_F(ApplicationDataTest, InsertReplacesValueAndKindAndRemoveDeletes)
{
    auto store = ApplicationData::LocalSettings();
    EXPECT_FALSE(store.Lookup("k").has_value());
    EXPECT_FALSE(store.HasKey("k"));
    store.Insert("k", QString("text"));
    // Replaces text with a number, so the kind stored with the key has to change along with the
    // value.
    store.Insert("k", qint32(720));
    EXPECT_EQ(store.Lookup("k"), SettingValue(qint32(720)));
    EXPECT_TRUE(store.HasKey("k"));

    // The result says whether a value was written; here 720 stays.
    EXPECT_FALSE(store.InsertIfAbsent("k", qint32(1)));
    EXPECT_TRUE(store.InsertIfAbsent("other", false));
    EXPECT_EQ(store.Lookup("k"), SettingValue(qint32(720)));
    EXPECT_EQ(store.Lookup("other"), SettingValue(false));

    store.Remove("k");
    // Removing a key that does not exist does nothing and leaves the others alone.
    store.Remove("never-there");
    EXPECT_FALSE(store.HasKey("k"));
    EXPECT_TRUE(store.HasKey("other"));
}

TEST_F(ApplicationDataTest, LocalAndRoamingAreSeparateContainers)
{
    ApplicationData::RoamingSettings().Insert("theme_settings", QString("{}"));
    EXPECT_FALSE(ApplicationData::LocalSettings().HasKey("theme_settings"));
    EXPECT_EQ(ApplicationData::RoamingSettings().Lookup("theme_settings"), SettingValue(QString("{}")));
    EXPECT_NE(ApplicationData::LocalSettings().FilePath(), ApplicationData::RoamingSettings().FilePath());
}

TEST_F(ApplicationDataTest, FilesAndFoldersAreTheOwnersOnly)
{
    ApplicationData::LocalSettings().Insert("k", qint32(1));
    ApplicationData::RoamingSettings().Insert("k", qint32(1));
    EXPECT_EQ(ApplicationData::LocalSettings().FilePath(), dataFolder() + "/local-settings.json");
    EXPECT_EQ(modeOf(ApplicationData::LocalSettings().FilePath()), 0600);
    EXPECT_EQ(modeOf(ApplicationData::RoamingSettings().FilePath()), 0600);
    EXPECT_EQ(modeOf(dataFolder()), 0700);

    const QString local = ApplicationData::LocalFolder();
    // The fixture cleared everything, so the folder must have been created by the time LocalFolder
    // returns.
    EXPECT_EQ(local, dataFolder() + "/LocalState");
    EXPECT_TRUE(QFileInfo(local).isDir());
    EXPECT_EQ(modeOf(local), 0700);
}

TEST_F(ApplicationDataTest, ModeIsRestrictedEvenWhenTheOldFileWasOpen)
{
    const QString path = ApplicationData::LocalSettings().FilePath();
    writeRaw(path, "{}");
    // Gives the file mode 0644; writing into it without correcting the mode would leave it
    // readable to others.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    ApplicationData::LocalSettings().Insert("k", true);
    EXPECT_EQ(modeOf(path), 0600);
}

TEST_F(ApplicationDataTest, CorruptFileReadsEmptyAndIsKeptAsideOnTheNextWrite)
{
    const QString path = ApplicationData::LocalSettings().FilePath();
    // Three kinds of damage: JSON cut off in the middle, valid JSON whose root is an array and not
    // an object, and bytes that are no JSON at all.
    for (const QByteArray& damaged : {QByteArray("{\"quality\": {\"t\":\"i32\",\"v\":72"), QByteArray("[1, 2]"),
                                      QByteArray("\xff\xfe not json")}) {
        // Starts each round without earlier copies, so the first one is again named .bad and not
        // .bad.2.
        QDir(dataFolder()).removeRecursively();
        writeRaw(path, damaged);
        auto store = ApplicationData::LocalSettings();
        EXPECT_FALSE(store.Lookup("quality").has_value());

        store.Insert("quality", qint32(480));
        EXPECT_EQ(store.Lookup("quality"), SettingValue(qint32(480)));
        EXPECT_EQ(readAll(path + ".bad"), damaged);

        // A second damaged file does not replace the first copy.
        writeRaw(path, damaged + "x");
        store.Insert("quality", qint32(360));
        EXPECT_EQ(readAll(path + ".bad"), damaged);
        EXPECT_EQ(readAll(path + ".bad.2"), damaged + "x");
        EXPECT_EQ(store.Lookup("quality"), SettingValue(qint32(360)));
    }
}

TEST_F(ApplicationDataTest, UnopenableFileIsKeptAsideOnTheNextWrite)
{
    const QString path = ApplicationData::LocalSettings().FilePath();
    // A folder at the settings path exists but cannot be opened as a file, which takes the store
    // down a different path from unparsable text.
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    auto store = ApplicationData::LocalSettings();
    EXPECT_FALSE(store.HasKey("k"));
    store.Insert("k", qint32(2));
    EXPECT_EQ(store.Lookup("k"), SettingValue(qint32(2)));
    // The folder is moved aside with its contents, not deleted to make room.
    EXPECT_TRUE(QFileInfo(path + ".bad/inside").isDir());
}

// An entry this version cannot read is absent for it, and survives writes of other keys.
TEST_F(ApplicationDataTest, UnreadableEntryReadsAbsentAndIsKept)
{
    const QString path = ApplicationData::LocalSettings().FilePath();
    // Four unreadable entries: 4294967296 is beyond the 32-bit maximum of 2147483647, "i64" is an
    // unknown kind, a bare 7 has no kind, and a bool holds text.
    writeRaw(path, R"({"wide": {"t": "i32", "v": 4294967296}, "odd": {"t": "i64", "v": 1},
                      "bare": 7, "wrong": {"t": "bool", "v": "yes"}, "good": {"t": "bool", "v": true}})");
    auto store = ApplicationData::LocalSettings();
    for (const char* key : {"wide", "odd", "bare", "wrong"})
        EXPECT_FALSE(store.Lookup(key).has_value()) << key;
    EXPECT_EQ(store.Lookup("good"), SettingValue(true));

    // The file as a whole parses, so writing another key keeps the unknown entries in place and
    // sets no copy aside.
    store.Insert("new", qint32(1));
    EXPECT_TRUE(readAll(path).contains("\"i64\""));
    EXPECT_FALSE(QFileInfo::exists(path + ".bad"));

    // A default written over a value of the wrong kind keeps the file as it was aside, so
    // what the user set is not lost without a trace.
    const QByteArray before = readAll(path);
    // An unreadable value counts as absent, so the default is written and the result is true.
    EXPECT_TRUE(store.InsertIfAbsent("wrong", false));
    EXPECT_EQ(store.Lookup("wrong"), SettingValue(false));
    EXPECT_EQ(readAll(path + ".bad"), before);
    EXPECT_EQ(store.Lookup("good"), SettingValue(true)) << "the readable entries stay";
    EXPECT_TRUE(readAll(path).contains("\"i64\"")) << "and so do the other unreadable ones";

    // A plain Insert over an unreadable entry also keeps a copy first; .bad is taken, so it goes
    // to .bad.2.
    store.Insert("bare", qint32(8));
    EXPECT_EQ(store.Lookup("bare"), SettingValue(qint32(8)));
    EXPECT_TRUE(readAll(path + ".bad.2").contains("\"bare\": 7"));
    EXPECT_FALSE(store.InsertIfAbsent("good", false));
    EXPECT_FALSE(QFileInfo::exists(path + ".bad.3")) << "a readable entry needs no copy";
}

} // namespace
