/*
 * Exercises the logger through the real file of the current day. Tests write records with LogText,
 * then read the whole file back through todaysText and look for the layout, order, number and
 * redaction of records. The log folder is shared by the tests, so the fixture removes it before
 * and after each one; the counts of records rely on that.
 */
#include "Helpers/Logger.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using Quillet::Helpers::Logger;

// The wait comes first so that records still on their way to the file are in the text. A file that
// cannot be opened gives an empty string.
QString todaysText()
{
    Logger::WaitForWrites();
    QFile file(Logger::TodayFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override { QDir(Logger::LogFolder()).removeRecursively(); }
    void TearDown() override { QDir(Logger::LogFolder()).removeRecursively(); }
};

TEST_F(LoggerTest, FilesAreNamedByTheDayWithoutLeadingZeros)
{
    // Month and day are written as plain numbers: 7 March 2026 gives 2026_3_7, not 2026_03_07.
    EXPECT_EQ(Logger::FileName(QDate(2026, 3, 7)), "2026_3_7.log");
    EXPECT_EQ(Logger::FileName(QDate(2026, 12, 27)), "2026_12_27.log");
    EXPECT_EQ(QFileInfo(Logger::TodayFilePath()).dir().dirName(), "Logs");
}

TEST_F(LoggerTest, RecordsOfADayGoIntoOneFileOldestFirst)
{
    Logger::LogText(QStringLiteral("first failure"), QStringLiteral("Loader::Load"), QStringLiteral("at one"));
    Logger::LogText(QStringLiteral("second failure"), QStringLiteral("Page::Show"));
    const QString text = todaysText();
    ASSERT_FALSE(text.isEmpty());
    // indexOf gives -1 for a text that is absent, so this line settles the order; the next check
    // proves that the first message is there.
    EXPECT_LT(text.indexOf("Message:first failure"), text.indexOf("Message:second failure"));
    EXPECT_TRUE(text.contains("\r\n===\r\nFunc: Loader::Load\r\n===\r\nMessage:first failure\r\n===\r\nTrace: at one"
                              "\r\n--------"));
    EXPECT_TRUE(text.contains("--------\r\nOS Version: "));
    EXPECT_TRUE(text.contains("\r\n===\r\nApp Version: "));
    EXPECT_EQ(text.count("Device Family: "), 2);
    EXPECT_EQ(text, text.trimmed()) << "the whole text is trimmed";
    // The mask picks the read bits of the group and of others; both must be off, which leaves the
    // log readable to its owner alone.
    EXPECT_EQ(QFile(Logger::TodayFilePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(LoggerTest, RecordsFromTwoThreadsAreAllKept)
{
    constexpr int each = 40;
    auto writer = [](const QString& who) {
        // The name is captured by value because the thread runs after this lambda has returned.
        // The caller owns the thread that create gives, hence the unique_ptr below.
        return QThread::create([who] {
            for (int i = 0; i < each; ++i)
                Logger::LogText(QStringLiteral("%1 %2").arg(who).arg(i), who);
        });
    };
    std::unique_ptr<QThread> a(writer(QStringLiteral("alpha")));
    std::unique_ptr<QThread> b(writer(QStringLiteral("beta")));
    a->start();
    b->start();
    ASSERT_TRUE(a->wait(20000));
    ASSERT_TRUE(b->wait(20000));
    const QString text = todaysText();
    for (int i = 0; i < each; ++i) {
        // The line end belongs to the pattern: without it "alpha 1" would also match "alpha 10" to
        // "alpha 19" and the count would be 11.
        EXPECT_EQ(text.count(QStringLiteral("Message:alpha %1\r\n").arg(i)), 1) << i;
        EXPECT_EQ(text.count(QStringLiteral("Message:beta %1\r\n").arg(i)), 1) << i;
    }
    EXPECT_EQ(text.count("OS Version: "), 2 * each);
}

TEST_F(LoggerTest, SecretsNeverReachTheLog)
{
    // Each case names a part that must survive and a part that must vanish, so blanking the whole
    // text would fail too. The plain failure holds no secret; its last entry is a character that
    // does not occur in it.
    const struct {
        const char* text;
        const char* kept;
        const char* gone;
    } cases[] = {
        {"GET https://usher.example/api/channel/hls/x.m3u8?token=abc123&sig=def failed",
         "https://usher.example/api/channel/hls/x.m3u8?…", "abc123"},
        {"wss://user:pw@irc.example/chat", "wss://irc.example/chat", "pw@"},
        {"Authorization: OAuth s3cr3tvalue", "OAuth …", "s3cr3tvalue"},
        {"header Bearer zzTOKENzz sent", "Bearer …", "zzTOKENzz"},
        {"PASS oauth:abcdefghij", "oauth:…", "abcdefghij"},
        {"password=hunter2&user=me", "password=…", "hunter2"},
        {R"({"access_token":"tok999","expires":3})", R"("access_token":"…")", "tok999"},
        {"client_secret: qwerty", "client_secret: …", "qwerty"},
        {"a plain failure", "a plain failure", "\x01"},
    };
    for (const auto& c : cases) {
        const QString redacted = Logger::Redacted(QString::fromUtf8(c.text));
        EXPECT_TRUE(redacted.contains(QString::fromUtf8(c.kept))) << c.text << " -> " << redacted.toStdString();
        EXPECT_FALSE(redacted.contains(QString::fromUtf8(c.gone))) << c.text << " -> " << redacted.toStdString();
    }
    // One secret sits in the message and one in the trace, so LogText has to redact both by itself
    // before writing.
    Logger::LogText(QStringLiteral("request to https://api.example/x?oauth_token=leak1"), QStringLiteral("F"),
                    QStringLiteral("Bearer leak2"));
    const QString text = todaysText();
    EXPECT_FALSE(text.contains("leak1"));
    EXPECT_FALSE(text.contains("leak2"));
}

} // namespace
