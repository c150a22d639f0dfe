/*
 * Both getters go through one helper that reads the enciphered text and the pass phrase from
 * AppConfig on each call, so a configuration reload or override takes effect at the next call.
 */
#include "ApiHelpers.h"

#include "Config/AppConfig.h"
#include "Encryptions/EncrytionsWithKey.h"

namespace Corvane::Shared::ApiHelpers {

namespace {

std::optional<QString> decipher(const std::string& key)
{
    return Quillet::Encryptions::EncrytionsWithKey::Decrypt(AppConfig::Text(key),
                                                             AppConfig::Text("credentials.pass"), true);
}

} // namespace

std::optional<QString> ClientID()
{
    return decipher("credentials.clientId");
}

std::optional<QString> ClientSecret()
{
    return decipher("credentials.clientSecret");
}

} // namespace Corvane::Shared::ApiHelpers
