/*
 * Checks the cipher functions from three sides: round trips and lengths, inputs that must give
 * nothing, and known answers read from fixture files. In random salt mode the salt travels behind
 * the cipher text inside the Base64, while in fixed salt mode it is set beforehand through
 * SetFixedSalt and is not part of the output. That fixed salt is state shared by all calls, so
 * both fixtures clear it after each test.
 */
#include "Encryptions/EncrytionsWithKey.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Cipher = Quillet::Encryptions::EncrytionsWithKey;

namespace {

const QString pass = QStringLiteral("Qv7#mRt2");

// "corvane-client-id-placeholder" under `pass` with a random salt; a fixed text keeps the cases
// that must fail the padding check free of chance.
const QString storedCipher = QStringLiteral(
    "46bXtBLbXfolxiSRF/0vkBAgYn0ic6jiIHRJTJH+ilgLz5edWOYVnsDIO1vhWYa+LNzwuigBKIM8VyGZwffcFUBBQkNE"
    "RUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5f");
const QString storedClear = QStringLiteral("corvane-client-id-placeholder");

QByteArray decoded(const QString& base64)
{
    return QByteArray::fromBase64(base64.toLatin1());
}

// Clearing the salt here keeps the tests independent of their order: the fixed salt test starts by
// expecting that none is set.
class EncrytionsWithKeyTest : public ::testing::Test {
protected:
    void TearDown() override { Cipher::SetFixedSalt({}); }
};

TEST_F(EncrytionsWithKeyTest, RandomSaltRoundTripsAndHasTheStoredLayout)
{
    // cipherBytes is the length without the salt: two bytes for each UTF-16 unit, filled up to
    // blocks of 16, with a whole block of padding when nothing is left over. Empty text thus gives
    // 16. Thirty characters are 60 bytes and give 64. The third text has 20 units, as the emoji
    // counts twice, so its 40 bytes give 48.
    struct Case {
        QString clearText;
        int cipherBytes;
    };
    const Case cases[] = {
        {QString(), 16},
        {QStringLiteral("0123456789abcdefghijklmnopqrst"), 64},
        {QStringLiteral("Grüße, 世界 🎮 ünïcødé"), 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clearText.toStdString());
        const std::optional<QString> cipher = Cipher::Encrypt(c.clearText, pass, true);
        ASSERT_TRUE(cipher.has_value());
        EXPECT_EQ(decoded(*cipher).size(), c.cipherBytes + Cipher::saltSize);
        EXPECT_EQ(Cipher::Decrypt(cipher, pass, true), c.clearText);
    }
}

TEST_F(EncrytionsWithKeyTest, ThirtyCharacterTextGivesTheConfigurationLength)
{
    const auto cipher = Cipher::Encrypt(QString(30, QLatin1Char('x')), pass, true);
    ASSERT_TRUE(cipher.has_value());
    // 60 bytes of text are padded to 64, and 32 bytes of salt follow; Base64 turns these 96 bytes
    // into 128 characters.
    EXPECT_EQ(cipher->size(), 128);
}

TEST_F(EncrytionsWithKeyTest, EachRandomSaltEncryptionDiffers)
{
    const auto first = Cipher::Encrypt(QStringLiteral("same text"), pass, true);
    const auto second = Cipher::Encrypt(QStringLiteral("same text"), pass, true);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    // The salt is the tail of the decoded bytes, hence right(). Comparing it separately shows that
    // the salt itself is fresh, not just the text as a whole.
    EXPECT_NE(decoded(*first).right(Cipher::saltSize), decoded(*second).right(Cipher::saltSize));
}

TEST_F(EncrytionsWithKeyTest, FixedSaltIsDeterministicAndNeedsASalt)
{
    // No fixed salt is set yet, so this mode has nothing to derive a key with and must give no
    // value.
    EXPECT_EQ(Cipher::Encrypt(QStringLiteral("abc"), pass, false), std::nullopt);

    Cipher::SetFixedSalt("cv-salt-9Kd2x");
    const auto first = Cipher::Encrypt(QStringLiteral("1234567"), pass, false);
    ASSERT_TRUE(first.has_value());
    // Seven characters are 14 bytes, padded to one block of 16, which is 24 characters of Base64.
    // There is no room for a salt in that.
    EXPECT_EQ(first->size(), 24);
    EXPECT_EQ(Cipher::Encrypt(QStringLiteral("1234567"), pass, false), first);
    EXPECT_EQ(Cipher::Decrypt(first, pass, false), QStringLiteral("1234567"));

    Cipher::SetFixedSalt("another-salt!");
    // This asks for a different result, not for none: under a wrong key the last byte can by
    // chance look like valid padding, and then garbled text comes back.
    EXPECT_NE(Cipher::Decrypt(first, pass, false), QStringLiteral("1234567"));
    Cipher::SetFixedSalt({});
    EXPECT_EQ(Cipher::Decrypt(first, pass, false), std::nullopt);
}

TEST_F(EncrytionsWithKeyTest, BlanksInPlaceOfPlusSignsStillDecipher)
{
    // Without a plus sign in the text, the replacement would change nothing and the test would
    // prove nothing.
    ASSERT_TRUE(storedCipher.contains('+'));
    QString blanked = storedCipher;
    blanked.replace('+', ' ');
    EXPECT_EQ(Cipher::Decrypt(blanked, pass, true), storedClear);
}

TEST_F(EncrytionsWithKeyTest, WhatDoesNotDecipherGivesNothing)
{
    const QString& cipher = storedCipher;
    // With a fixed salt set, the case of the other salt mode gets as far as deciphering and cannot
    // fail merely because a salt is lacking.
    Cipher::SetFixedSalt("cv-salt-9Kd2x");
    // The cases of repeated bytes probe the length checks around the 32 byte salt: 20 bytes are
    // less than a salt, 32 leave no cipher text, and 40 leave 8, which is half a block. The stray
    // character replaces one of the stored text, so the length stays right and just the alphabet
    // is violated.
    const struct {
        const char* what;
        std::optional<QString> cipherText;
        std::optional<QString> key;
        bool randomSalt;
    } cases[] = {
        {"no cipher text", std::nullopt, pass, true},
        {"no pass phrase", cipher, std::nullopt, true},
        {"empty text", QString(), pass, true},
        {"not Base64", QStringLiteral("not*base64!"), pass, true},
        {"Base64 with a stray character", cipher.left(40) + "@" + cipher.mid(41), pass, true},
        {"Base64 without its padding", QStringLiteral("QUI"), pass, true},
        {"shorter than the salt", QString::fromLatin1(QByteArray(20, 'a').toBase64()), pass, true},
        {"salt without cipher text", QString::fromLatin1(QByteArray(32, 'a').toBase64()), pass, true},
        {"cipher text not whole blocks", QString::fromLatin1(QByteArray(40, 'a').toBase64()), pass,
         true},
        {"another pass phrase", cipher, QStringLiteral("Qv7#mRt3"), true},
        {"the other salt mode", cipher, pass, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cipher::Decrypt(c.cipherText, c.key, c.randomSalt), std::nullopt) << c.what;
}

// A missing text is not the same as an empty one, which enciphers to a single block of padding.
TEST_F(EncrytionsWithKeyTest, EncryptWithoutTextOrPassPhraseGivesNothing)
{
    EXPECT_EQ(Cipher::Encrypt(std::nullopt, pass, true), std::nullopt);
    EXPECT_EQ(Cipher::Encrypt(QStringLiteral("text"), std::nullopt, true), std::nullopt);
}

TEST_F(EncrytionsWithKeyTest, GenerateRandomeBytesGivesFreshBytesOfTheSize)
{
    EXPECT_TRUE(Cipher::GenerateRandomeBytes(0).isEmpty());
    const QByteArray first = Cipher::GenerateRandomeBytes(32);
    EXPECT_EQ(first.size(), 32);
    // Two draws of 32 random bytes are equal with a chance of 1 in 2^256, so this does not fail by
    // luck.
    EXPECT_NE(first, Cipher::GenerateRandomeBytes(32));
    EXPECT_THROW(Cipher::GenerateRandomeBytes(-1), std::invalid_argument);
}

// Cipher texts computed apart from this code (PBKDF2 of Python's hashlib, AES of the openssl
// command), so the stored format is checked, not only that the code agrees with itself.
QDir fixtures()
{
    return QDir(CorvaneTest::FixturesDir(QStringLiteral("quillet/cipher")));
}

class KnownAnswerTest : public ::testing::TestWithParam<std::string> {
protected:
    void TearDown() override { Cipher::SetFixedSalt({}); }
};

// Sorting by name keeps the order of the tests stable. completeBaseName drops just the last
// suffix, so a dot within a file's name is kept.
std::vector<std::string> knownAnswerCases()
{
    std::vector<std::string> names;
    const QStringList files =
        fixtures().entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        names.push_back(QFileInfo(file).completeBaseName().toStdString());
    return names;
}

TEST_P(KnownAnswerTest, MatchesTheIndependentComputation)
{
    QFile file(fixtures().filePath(QString::fromStdString(GetParam()) + ".json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject c = QJsonDocument::fromJson(file.readAll()).object();
    const QString passPhrase = c["passPhrase"].toString();
    const QString clearText = c["clearText"].toString();
    const QString cipherText = c["cipherText"].toString();
    const bool randomSalt = c["randomSalt"].toBool();
    // A file that is not valid JSON, or that lacks this member, yields an empty string here, and
    // the test stops before comparing empty values.
    ASSERT_FALSE(cipherText.isEmpty());

    // Enciphering can be compared with a stored text just in fixed salt mode, as a random salt
    // makes each result different. Deciphering is checked in both modes.
    if (!randomSalt) {
        Cipher::SetFixedSalt(c["fixedSalt"].toString().toLatin1());
        EXPECT_EQ(Cipher::Encrypt(clearText, passPhrase, false), cipherText);
    }
    EXPECT_EQ(Cipher::Decrypt(cipherText, passPhrase, randomSalt), clearText);
}

// GoogleTest accepts letters, digits and underscores in these names. Hyphens alone are replaced,
// so fixture file names should hold no other special characters.
INSTANTIATE_TEST_SUITE_P(Fixtures, KnownAnswerTest, ::testing::ValuesIn(knownAnswerCases()),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
