/*
 * Pins down where the token key phrase comes from: configuration if it is set there, otherwise a
 * file that is written on first use and read again later. The tests all work on the same real
 * file, so the fixture deletes it before a test starts and drops configuration overrides
 * afterwards. File contents are read directly, bypassing TokenKey, to compare what is stored with
 * what Get returns.
 */
#include "Config/AppConfig.h"
#include "TokenKey.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

using Corvane::Shared::AppConfig;
namespace TokenKey = Corvane::Shared::TokenKey;

namespace {

class TokenKeyTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(TokenKey::FilePath()); }
    void TearDown() override { AppConfig::ClearOverride(); }

    static QByteArray fileText()
    {
        QFile file(TokenKey::FilePath());
        // An unopenable file reads as empty, which fails the comparison with the 32-digit key.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(TokenKeyTest, GeneratedOnceIntoAPrivateFileAndReused)
{
    const QString key = TokenKey::Get();
    EXPECT_TRUE(QRegularExpression("\\A[0-9A-F]{32}\\z").match(key).hasMatch()) << key.toStdString();

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(TokenKey::FilePath()).constData(), &info), 0);
    // The mask drops the file type bits; 0600 leaves group and others no access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(fileText().trimmed(), key.toLatin1());

    EXPECT_EQ(TokenKey::Get(), key);
    EXPECT_EQ(fileText().trimmed(), key.toLatin1());

    // A fresh file holds a different phrase: it comes from the random source, not the program.
    QFile::remove(TokenKey::FilePath());
    EXPECT_NE(TokenKey::Get(), key);
}

TEST_F(TokenKeyTest, ConfiguredPhraseIsUsedAndNoFileIsMade)
{
    AppConfig::Override({{"cipher", {{"tokenKey", "0123456789ABCDEF0123456789ABCDEF"}}}});
    EXPECT_EQ(TokenKey::Get(), "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_FALSE(QFileInfo::exists(TokenKey::FilePath()));
}

TEST_F(TokenKeyTest, DamagedFileIsKeptAsideAndReplaced)
{
    const QString first = TokenKey::Get();
    QFile file(TokenKey::FilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a key");
    // Closing flushes the text, so the next Get meets the damaged contents.
    file.close();

    const QString second = TokenKey::Get();
    EXPECT_NE(second, first);
    EXPECT_EQ(TokenKey::Get(), second);
    QFile aside(TokenKey::FilePath() + ".bad");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), "not a key");
}

} // namespace
