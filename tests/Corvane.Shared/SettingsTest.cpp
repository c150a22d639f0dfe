/*
 * Checks the two stores behind Settings: single values, kept together in one JSON file, and
 * objects, kept as one JSON file per key in a folder of their own. For values the tests insist
 * that the kind survives along with the value. For objects they look at the exact bytes, the file
 * permissions and the keys that are refused. Both stores lie in the same data folder, which is
 * deleted around each test.
 */
#include "ApplicationData.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <vector>

#include <sys/stat.h>

using Corvane::Shared::Settings;
using Corvane::Shared::SettingValue;

namespace {

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/corvane";
}

QString objectFolder()
{
    return dataFolder() + "/LocalState/Settings";
}

class SettingsTest : public ::testing::Test {
protected:
    // Cleared beforehand as well, so that leftovers of another suite or an interrupted run cannot
    // pass for a first start.
    void SetUp() override { QDir(dataFolder()).removeRecursively(); }
    void TearDown() override { QDir(dataFolder()).removeRecursively(); }
};

TEST_F(SettingsTest, FirstStartWritesExactlyTheDefaultsInOrder)
{
    // The order of the rows is part of the expectation. So is the kind: live-offset is the double
    // 0.0, and an integer 0 would fail.
    const std::vector<std::pair<QString, SettingValue>> expected = {
        {"urls", QString("[]")},
        {"resume-key", qint32(0)},
        {"quality", qint32(-1)},
        {"RateKey-setting", qint32(0)},
        {"FullAdsKey-setting", qint32(0)},
        {"live-offset", 0.0},
        {"chat-time", false},
        {"gif", false},
        {"NotiLsKey", QString("[]")},
        {"live-tile-setting", false},
        {"autoclaim", false},
        {"NotiKey-tile-setting", false},
        {"showchat", true},
        {"max_fps", qint32(30)},
    };
    Settings::InitSettings();

    for (const auto& [key, value] : expected) {
        const auto stored = Settings::GetValue(key);
        ASSERT_TRUE(stored.has_value()) << key.toStdString();
        // The index is the kind held by the variant. Comparing the values would catch a wrong kind
        // too, but this failure says what differs.
        EXPECT_EQ(stored->index(), value.index()) << key.toStdString();
        EXPECT_EQ(*stored, value) << key.toStdString();
    }
    EXPECT_EQ(Settings::GetValueAs<qint32>(Settings::QualityKey), -1);

    // The file holds these keys and no others, in the order they were written.
    QFile file(Platform::ApplicationData::LocalSettings().FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // ordered_json keeps the order of the file; plain nlohmann::json would sort the keys and hide
    // a wrong order.
    const auto document = nlohmann::ordered_json::parse(file.readAll().toStdString());
    std::vector<std::string> keys;
    for (const auto& item : document.items())
        keys.push_back(item.key());
    std::vector<std::string> expectedKeys;
    for (const auto& row : expected)
        expectedKeys.push_back(row.first.toStdString());
    EXPECT_EQ(keys, expectedKeys);
}

TEST_F(SettingsTest, LaterStartsKeepStoredValuesAndKinds)
{
    // Two of these kinds differ from the defaults on purpose, text for showchat and an integer for
    // live-offset: a start must not convert them back.
    Settings::SetValue(Settings::QualityKey, qint32(720));
    Settings::SetValue(Settings::ShowChatKey, QString("no"));
    Settings::SetValue(Settings::LiveOffsetKey, qint32(3));
    Settings::SetValue(Settings::NotiStreamKey, QString("123"));
    Settings::InitSettings();
    // The second call must change nothing either.
    Settings::InitSettings();

    EXPECT_EQ(Settings::GetValue(Settings::QualityKey), SettingValue(qint32(720)));
    EXPECT_EQ(Settings::GetValue(Settings::ShowChatKey), SettingValue(QString("no")));
    EXPECT_EQ(Settings::GetValue(Settings::LiveOffsetKey), SettingValue(qint32(3)));
    EXPECT_EQ(Settings::GetValue(Settings::NotiStreamKey), SettingValue(QString("123")));
    // Never set above, so it gets its default: missing keys are filled in one by one, not only
    // when the store is empty.
    EXPECT_EQ(Settings::GetValue(Settings::FPSKey), SettingValue(qint32(30)));
}

TEST_F(SettingsTest, SetValueReplacesValueAndKind)
{
    EXPECT_FALSE(Settings::GetValue("never-written").has_value());
    Settings::SetValue(Settings::RateKey, QString("5"));
    // A plain int has to end up as qint32, and nothing of the earlier text may remain.
    Settings::SetValue(Settings::RateKey, 5);
    EXPECT_EQ(Settings::GetValue(Settings::RateKey), SettingValue(qint32(5)));
    // A string literal could convert to bool as a pointer; it must be stored as text.
    Settings::SetValue(Settings::Langs, "[\"de\"]");
    EXPECT_EQ(Settings::GetValue(Settings::Langs), SettingValue(QString("[\"de\"]")));
}

TEST_F(SettingsTest, TypedReaderGivesNothingForAnotherKind)
{
    Settings::SetValue(Settings::ChatTimeKey, qint32(1));
    Settings::SetValue(Settings::LiveOffsetKey, 2.0);
    // The typed reader does not convert: 1 is not read as true, nor the whole number 2.0 as an
    // integer below.
    EXPECT_FALSE(Settings::GetValueAs<bool>(Settings::ChatTimeKey).has_value());
    EXPECT_EQ(Settings::GetValueAs<qint32>(Settings::ChatTimeKey), 1);
    EXPECT_FALSE(Settings::GetValueAs<qint32>(Settings::LiveOffsetKey).has_value());
    EXPECT_EQ(Settings::GetValueAs<double>(Settings::LiveOffsetKey), 2.0);
    EXPECT_FALSE(Settings::GetValueAs<QString>("absent").has_value());
}

// Covers a text, a value that may be missing and a list in one object.
struct Sample {
    std::string name;
    std::optional<int> count;
    std::vector<double> values;
};

// A template, so that it serves whichever nlohmann JSON type the store uses, including one that
// keeps the order of members.
template <typename Json>
void to_json(Json& j, const Sample& s)
{
    // A default-constructed Json is null, so a missing count is written as null and the member
    // stays in the file.
    j = Json{{"name", s.name}, {"count", s.count ? Json(*s.count) : Json()}, {"values", s.values}};
}

template <typename Json>
void from_json(const Json& j, Sample& s)
{
    j.at("name").get_to(s.name);
    s.count = j.at("count").is_null() ? std::nullopt : std::optional<int>(j.at("count").template get<int>());
    j.at("values").get_to(s.values);
}

// Tells a file that does not exist, "<missing>", from one that exists but is empty, "".
QByteArray objectFile(const QString& key)
{
    QFile file(objectFolder() + "/" + key);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST_F(SettingsTest, ObjectStoreRoundTripsCompactJson)
{
    Settings::SetObject("sample", Sample{"x", std::nullopt, {0.5, 1.0}});
    // No spaces, members in the order they were given, and 1.0 still written as a fraction.
    EXPECT_EQ(objectFile("sample"), R"({"name":"x","count":null,"values":[0.5,1.0]})");
    const auto back = Settings::GetObject<Sample>("sample");
    EXPECT_EQ(back.name, "x");
    EXPECT_FALSE(back.count.has_value());
    EXPECT_EQ(back.values, (std::vector<double>{0.5, 1.0}));

    // Another type under the same key replaces the whole file.
    Settings::SetObject("sample", std::map<std::string, int>{{"a", 1}});
    EXPECT_EQ(objectFile("sample"), R"({"a":1})");

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(objectFolder() + "/sample").constData(), &info), 0);
    // The mask leaves only the permission bits: the owner alone may read and write the file. The
    // folder also needs the execute bit, without which it cannot be entered.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(objectFolder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(SettingsTest, MissingObjectReadsAsDefaultAndRemoveDeletes)
{
    EXPECT_EQ(Settings::GetObject<std::vector<int>>("none"), std::vector<int>{});
    // Reading an object that was never stored leaves an empty file behind, so a read is not free
    // of side effects.
    EXPECT_EQ(objectFile("none"), "");
    Settings::SetObject("gone", 3);
    Settings::Remove("gone");
    // Removing a key that was never stored passes silently.
    Settings::Remove("never");
    EXPECT_EQ(objectFile("gone"), "<missing>");
    EXPECT_EQ(Settings::GetObject<int>("gone"), 0);

    Settings::SetObject("text", std::string("not a number"));
    // The default stands in only for a missing object; content of the wrong type throws.
    EXPECT_THROW(Settings::GetObject<int>("text"), nlohmann::json::exception);
}

TEST_F(SettingsTest, ObjectKeysThatLeaveTheFolderAreRefused)
{
    // Creates the folder that "../escaped" would land in, so that a missing folder cannot be the
    // reason why no file appears there.
    QDir().mkpath(dataFolder() + "/LocalState");
    const QString outside = dataFolder() + "/LocalState/escaped";
    // Besides path separators of both kinds, the list has names that mean a folder and one with a
    // zero character, at which the system would cut the name short to "a".
    for (const QString& key : {QString(""), QString("."), QString(".."), QString("../escaped"), QString("a/b"),
                               QString("..\\escaped"), QString("/tmp/x"), QString("a") + QChar(u'\0') + "b"}) {
        // Each of the three operations builds a path from the key, so each must refuse it.
        EXPECT_THROW(Settings::SetObject(key, 1), std::invalid_argument) << key.toStdString();
        EXPECT_THROW(Settings::GetObject<int>(key), std::invalid_argument) << key.toStdString();
        EXPECT_THROW(Settings::Remove(key), std::invalid_argument) << key.toStdString();
    }
    EXPECT_FALSE(QFile::exists(outside));
    // Dots are fine as part of a longer name; only "." and ".." as a whole are special.
    Settings::SetObject("..hidden.", 1);
    EXPECT_EQ(Settings::GetObject<int>("..hidden."), 1);
}

TEST_F(SettingsTest, ClearTempSettingsDeletesOnlyTempFiles)
{
    // The match is a case-sensitive prefix: "tempest" goes although it has no dash, while "Temp-2"
    // and "xtemp" stay.
    for (const char* key : {"temp", "temp-1", "tempest", "Temp-2", "xtemp", "keep"})
        Settings::SetObject(key, 1);
    Settings::ClearTempSettings();
    QStringList left = QDir(objectFolder()).entryList(QDir::Files);
    // Sorted by character code, capitals first, so the comparison does not depend on how the
    // folder is listed.
    left.sort();
    EXPECT_EQ(left, (QStringList{"Temp-2", "keep", "xtemp"}));

    QDir(dataFolder()).removeRecursively();
    // With the whole data folder gone the call must still return without an error.
    Settings::ClearTempSettings();
}

} // namespace
