#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The pass-phrase cipher of every stored secret. A cipher text is the standard Base64 of
// AES-256-CBC (PKCS#7) over the UTF-16LE bytes of the clear text, followed, in random-salt mode,
// by the 32-byte salt. Key and IV are the 48 bytes of PBKDF2-HMAC-SHA1 (1000 iterations) over
// the UTF-8 bytes of the pass phrase: key first, IV after it.
namespace Quillet::Encryptions::EncrytionsWithKey {

inline constexpr int saltSize = 32;

// Enciphers `clearText` under the pass phrase `key`. With `randomSalt` a fresh salt is drawn
// and appended; without it the fixed salt is used and not appended. Returns nullopt instead of
// failing (no clear text, no pass phrase, no fixed salt set, no random bytes).
std::optional<QString> Encrypt(const std::optional<QString>& clearText,
                               const std::optional<QString>& key, bool randomSalt);

// The clear text of a cipher text made by Encrypt with the same pass phrase and `randomSalt`,
// or nullopt when anything on the way fails (not Base64, too short, wrong pass phrase or mode).
// Blanks are read as "+", since a Base64 text passed through a URL query loses its plus signs.
std::optional<QString> Decrypt(const std::optional<QString>& cipherText,
                               const std::optional<QString>& key, bool randomSalt);

// `size` bytes from the cryptographically secure random source. Throws std::invalid_argument
// for a negative size and std::runtime_error when the source fails.
QByteArray GenerateRandomeBytes(int size);

// The salt of the fixed-salt mode (randomSalt false), a configuration value that the program
// sets once at start-up. Until a non-empty salt is set, that mode returns nullopt.
void SetFixedSalt(const QByteArray& salt);

} // namespace Quillet::Encryptions::EncrytionsWithKey
