#include "napis/Authentications.h"

#include "ApplicationData.h"
#include "Encryptions/EncrytionsWithKey.h"
#include "TokenKey.h"

#include <gtest/gtest.h>

using CorvaneApi::napis::Authentications;
namespace Cipher = Quillet::Encryptions::EncrytionsWithKey;

namespace {

void storeRaw(const QString& value)
{
    Platform::ApplicationData::LocalSettings().Insert(Authentications::auth_key, value);
}

TEST(AuthenticationsTokenTest, StoredTokenIsDecipheredUnderTheTokenKey)
{
    Platform::ApplicationData::LocalSettings().Remove(Authentications::auth_key);
    EXPECT_EQ(Authentications::GetAccessToken(), std::nullopt);
    EXPECT_FALSE(Authentications::IsAuthed());

    storeRaw(*Cipher::Encrypt(QString("abc123token"), Corvane::Shared::TokenKey::Get(), true));
    EXPECT_EQ(Authentications::GetAccessToken(), "abc123token");
    EXPECT_TRUE(Authentications::IsAuthed());

    // Enciphered under another phrase, or not a cipher text at all: reads as no token.
    storeRaw(*Cipher::Encrypt(QString("abc123token"), QString("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"), true));
    EXPECT_EQ(Authentications::GetAccessToken(), std::nullopt);
    storeRaw("plain text");
    EXPECT_EQ(Authentications::GetAccessToken(), std::nullopt);
    EXPECT_FALSE(Authentications::IsAuthed());
    EXPECT_TRUE(Authentications::GetValue(Authentications::auth_key).has_value());
}

} // namespace
