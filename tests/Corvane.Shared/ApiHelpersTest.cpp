/*
 * Checks that the client id and secret are deciphered from the configuration at each call, and
 * that a value which cannot be deciphered comes back as an empty optional. Tests with credentials
 * of their own lay them over the configuration with configure(). The override belongs to the whole
 * process, so it is dropped after each test; the last test depends on that to see the default
 * values.
 */
#include "ApiHelpers.h"
#include "Config/AppConfig.h"
#include "Encryptions/EncrytionsWithKey.h"

#include <gtest/gtest.h>

using Corvane::Shared::AppConfig;
namespace ApiHelpers = Corvane::Shared::ApiHelpers;
namespace Cipher = Quillet::Encryptions::EncrytionsWithKey;

namespace {

class ApiHelpersTest : public ::testing::Test {
protected:
    void TearDown() override { AppConfig::ClearOverride(); }

    // The id and secret are expected as cipher texts made with this same pass phrase. Nothing is
    // checked here, which lets a test put in values that cannot be deciphered.
    static void configure(const QString& id, const QString& secret, const QString& pass)
    {
        AppConfig::Override({{"credentials",
                              {{"clientId", id.toStdString()},
                               {"clientSecret", secret.toStdString()},
                               {"pass", pass.toStdString()}}}});
    }
};

TEST_F(ApiHelpersTest, CredentialsAreDecipheredOnEveryRead)
{
    const QString pass = "k3#Lq9zP";
    const auto id = Cipher::Encrypt(QString("test-client-id-0123456789"), pass, true);
    const auto secret = Cipher::Encrypt(QString("test-client-secret"), pass, true);
    // Both results are optionals, so they are checked before being dereferenced.
    ASSERT_TRUE(id && secret);
    configure(*id, *secret, pass);

    EXPECT_EQ(ApiHelpers::ClientID(), "test-client-id-0123456789");
    EXPECT_EQ(ApiHelpers::ClientID(), ApiHelpers::ClientID());
    EXPECT_EQ(ApiHelpers::ClientSecret(), "test-client-secret");

    // Nothing is remembered: a changed configuration is seen by the next read.
    configure(*Cipher::Encrypt(QString("another-id"), pass, true), *secret, pass);
    EXPECT_EQ(ApiHelpers::ClientID(), "another-id");
}

TEST_F(ApiHelpersTest, ValuesThatDoNotDecipherGiveNothing)
{
    // A fixed cipher text of "test-client-id" under "k3#Lq9zP", so that the wrong pass phrase
    // below fails the same way on every run.
    const QString id = "dmxdVI25PMxh8krpkC9AafpA+NZ90tSwE9OBwEQtMru8Debb79ncQwmDucdh98GBiWPEEMX7crNErUohWXgVLQ==";
    configure(id, "not base64 !", "k3#Lq9zP");
    // The id deciphers although the secret beside it does not: each value succeeds or fails alone.
    EXPECT_EQ(ApiHelpers::ClientID(), "test-client-id");
    EXPECT_FALSE(ApiHelpers::ClientSecret().has_value());

    // The cipher text is the one that worked above and the phrase has the same length of 8, so
    // only its content can cause the failure.
    configure(id, id, "wrongpas");
    EXPECT_FALSE(ApiHelpers::ClientID().has_value());
    EXPECT_FALSE(ApiHelpers::ClientSecret().has_value());

    configure("", "", "k3#Lq9zP");
    EXPECT_FALSE(ApiHelpers::ClientID().has_value());
}

TEST_F(ApiHelpersTest, DefaultConfigurationDeciphers)
{
    EXPECT_TRUE(ApiHelpers::ClientID().has_value());
    EXPECT_TRUE(ApiHelpers::ClientSecret().has_value());
}

} // namespace
