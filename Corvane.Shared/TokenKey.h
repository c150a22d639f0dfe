#pragma once

#include <QString>

// The pass phrase under which the account token is stored. It is never part of the program:
// the configuration value "cipher.tokenKey" is used when set; otherwise a phrase of 32
// upper-case hexadecimal characters is drawn from the secure random source on first use and
// kept in "<data folder>/corvane/token-key" (mode 0600), so that every later run, every later
// version and the background task read the same phrase and stored tokens stay readable.
namespace Corvane::Shared::TokenKey {

// The pass phrase. Throws Platform::StorageError when the key file can neither be read nor
// made.
QString Get();

// Where the generated phrase is kept.
QString FilePath();

} // namespace Corvane::Shared::TokenKey
