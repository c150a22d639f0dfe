#pragma once

#include <QString>

#include <optional>

// The service client id and client secret. Both are kept enciphered in the configuration
// ("credentials.clientId", "credentials.clientSecret" under the pass phrase "credentials.pass")
// and deciphered anew on every call, so they are never held in the clear between uses.
namespace Corvane::Shared::ApiHelpers {

// nullopt when the configured value does not decipher; a missing configuration key throws
// ConfigError.
std::optional<QString> ClientID();
std::optional<QString> ClientSecret();

} // namespace Corvane::Shared::ApiHelpers
