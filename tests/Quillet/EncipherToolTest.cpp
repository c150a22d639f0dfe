/*
 * Runs the encipher tool as a process of its own and holds its output against the cipher library
 * in random salt mode. The pass phrase goes in as an argument and the text through standard input;
 * the result comes back on standard output and complaints on standard error. The tests expect exit
 * code 0 for success, 1 for input that cannot be processed and 2 for wrong arguments.
 */
#include "Encryptions/EncrytionsWithKey.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace Cipher = Quillet::Encryptions::EncrytionsWithKey;

namespace {

struct ToolRun {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

ToolRun runTool(const QStringList& arguments, const QByteArray& input)
{
    QProcess tool;
    tool.start(QStringLiteral(CORVANE_ENCIPHER_TOOL), arguments);
    EXPECT_TRUE(tool.waitForStarted(10000));
    tool.write(input);
    // Closing the channel signals the end of input; a tool that reads to the end would otherwise
    // wait until the timeout below.
    tool.closeWriteChannel();
    EXPECT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    return {tool.exitCode(), tool.readAllStandardOutput(), tool.readAllStandardError()};
}

TEST(EncipherToolTest, EnciphersWhatTheCipherReadsAndDeciphersItBack)
{
    const QString clear = QStringLiteral("corvane-client-id-placeholder");
    const ToolRun enciphered = runTool({QStringLiteral("Qv7#mRt2")}, clear.toUtf8() + "\n");
    ASSERT_EQ(enciphered.exitCode, 0) << enciphered.errors.toStdString();
    ASSERT_TRUE(enciphered.output.endsWith('\n'));
    const QString cipher = QString::fromLatin1(enciphered.output.chopped(1));
    // The 29 characters take 58 bytes as UTF-16, padded to 64. With the 32 bytes of salt that
    // makes 96 bytes, which are 128 characters of Base64.
    EXPECT_EQ(cipher.size(), 128);
    EXPECT_EQ(Cipher::Decrypt(cipher, QStringLiteral("Qv7#mRt2"), true), clear);

    // The output goes back in with its newline, so deciphering must cope with the line end that
    // enciphering writes.
    const ToolRun deciphered =
        runTool({QStringLiteral("--decipher"), QStringLiteral("Qv7#mRt2")}, enciphered.output);
    EXPECT_EQ(deciphered.exitCode, 0) << deciphered.errors.toStdString();
    EXPECT_EQ(deciphered.output, clear.toUtf8() + "\n");
}

TEST(EncipherToolTest, KeepsEverythingButOneTrailingNewline)
{
    // The text ends in a newline of its own and the input gets a second one, so exactly one of the
    // two may be dropped. The leading blanks, the inner line break and the characters beyond ASCII
    // must survive as well.
    const QString clear = QStringLiteral("  zwei Zeilen\nmit Ümlaut 🎮\n");
    const ToolRun enciphered = runTool({QStringLiteral("päss")}, clear.toUtf8() + "\n");
    ASSERT_EQ(enciphered.exitCode, 0) << enciphered.errors.toStdString();
    EXPECT_EQ(Cipher::Decrypt(QString::fromLatin1(enciphered.output.trimmed()),
                              QStringLiteral("päss"), true),
              clear);
}

TEST(EncipherToolTest, ReportsFailuresByExitCode)
{
    // A fixed cipher text, so the padding check under the wrong pass phrase fails every time.
    const QByteArray cipher = "46bXtBLbXfolxiSRF/0vkBAgYn0ic6jiIHRJTJH+ilgLz5edWOYVnsDIO1vhWYa+"
                              "LNzwuigBKIM8VyGZwffcFUBBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5f";
    const ToolRun wrongPass = runTool({QStringLiteral("--decipher"), QStringLiteral("wrong")}, cipher);
    EXPECT_EQ(wrongPass.exitCode, 1);
    EXPECT_TRUE(wrongPass.output.isEmpty());
    EXPECT_TRUE(wrongPass.errors.contains("cannot decipher")) << wrongPass.errors.toStdString();

    // The same text with the right pass phrase succeeds, which shows that the pass phrase alone
    // caused the failure above.
    EXPECT_EQ(runTool({QStringLiteral("--decipher"), QStringLiteral("Qv7#mRt2")}, cipher).exitCode, 0);
    EXPECT_EQ(runTool({QStringLiteral("--decipher"), QStringLiteral("Qv7#mRt2")}, "not base64!")
                  .exitCode,
              1);
    // The bytes FF and FE never occur in valid UTF-8, so this input cannot be read as text.
    EXPECT_EQ(runTool({QStringLiteral("pass")}, "\xff\xfe").exitCode, 1);

    const ToolRun noPass = runTool({}, "value");
    EXPECT_EQ(noPass.exitCode, 2);
    EXPECT_TRUE(noPass.errors.contains("usage")) << noPass.errors.toStdString();
    EXPECT_EQ(runTool({QStringLiteral("--bogus"), QStringLiteral("pass")}, "value").exitCode, 2);
}

} // namespace
