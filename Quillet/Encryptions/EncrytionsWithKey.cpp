/*
 * Turns text into pass-phrase-encrypted Base64 and back, reporting failure as nullopt. The public
 * Encrypt and Decrypt refuse missing arguments and catch exceptions; the inner functions of the
 * same names in lower case do the work: find the salt, derive key and IV, run the cipher, convert
 * the text. The two salt modes differ only in whether the salt travels at the end of the cipher
 * text or comes from a process-wide value. That value is guarded by a mutex and has to be set
 * before the fixed mode works.
 */
#include "Encryptions/EncrytionsWithKey.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace Quillet::Encryptions::EncrytionsWithKey {

namespace {

// The iteration count and the sizes below are part of the stored format: changing one makes
// existing cipher texts unreadable.
constexpr int iterations = 1000;
constexpr int keySize = 32;
constexpr int ivSize = 16;
constexpr int blockSize = 16;

std::mutex fixedSaltMutex;
QByteArray fixedSaltValue;

std::optional<QByteArray> fixedSalt()
{
    std::lock_guard lock(fixedSaltMutex);
    if (fixedSaltValue.isEmpty())
        return std::nullopt;
    // The copy is made while the lock is held, so a later SetFixedSalt() does not affect a caller
    // already using it.
    return fixedSaltValue;
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Bytes 0 to 31 are the key and 32 to 47 the IV. One PBKDF2 call fills both; a separate call for
// the IV would start the output over and repeat the key's first bytes.
struct KeyAndIv {
    unsigned char bytes[keySize + ivSize];
};

std::optional<KeyAndIv> deriveKeyAndIv(const QString& passPhrase, const QByteArray& salt)
{
    const QByteArray password = passPhrase.toUtf8();
    KeyAndIv derived;
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha1(), sizeof derived.bytes,
                          derived.bytes)
        != 1)
        return std::nullopt;
    return derived;
}

// One pass of AES-256-CBC with PKCS#7 padding; nullopt when OpenSSL reports a failure, which in
// decryption includes a padding that does not check.
std::optional<QByteArray> runCipher(bool encrypt, const QByteArray& input, const KeyAndIv& keyIv)
{
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        return std::nullopt;
    const unsigned char* key = keyIv.bytes;
    const unsigned char* iv = keyIv.bytes + keySize;
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0)
        != 1)
        return std::nullopt;

    // Padding adds 1 to 16 bytes, so one extra block is always enough. For 20 bytes of input the
    // buffer has 36; the update writes 16, the final call another 16, and the truncation leaves
    // 32.
    QByteArray output(input.size() + blockSize, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out, &written,
                         reinterpret_cast<const unsigned char*>(input.constData()),
                         int(input.size()))
        != 1)
        return std::nullopt;
    int last = 0;
    // Writes the block that the update held back, so it must go behind the bytes already written.
    if (EVP_CipherFinal_ex(context.get(), out + written, &last) != 1)
        return std::nullopt;
    output.truncate(written + last);
    return output;
}

QByteArray toUtf16Le(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        // Splitting the unit by hand keeps the format independent of the machine's byte order:
        // U+20AC becomes AC 20. Surrogate pairs pass through as two units.
        const char16_t unit = c.unicode();
        bytes.append(char(unit & 0xff));
        bytes.append(char(unit >> 8));
    }
    return bytes;
}

// Code units are taken as they stand; an odd trailing byte, which only a cipher text under the
// wrong pass phrase can yield, becomes the replacement character.
QString fromUtf16Le(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size() / 2 + 1);
    // The uchar casts matter where char is signed: a low byte such as AC would otherwise extend
    // its sign and overwrite the high byte.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8))));
    if (bytes.size() % 2 != 0)
        text.append(QChar::ReplacementCharacter);
    return text;
}

std::optional<QByteArray> decodeBase64(const QString& text)
{
    QString normalized = text;
    normalized.replace(QLatin1Char(' '), QLatin1Char('+'));
    // Qt accepts a text without its "=" padding; a cipher text always carries it.
    if (normalized.size() % 4 != 0)
        return std::nullopt;
    // Without the abort flag, Qt would skip illegal characters and decode the rest.
    auto result = QByteArray::fromBase64Encoding(
        normalized.toLatin1(),
        QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

std::optional<QString> encrypt(const QString& clearText, const QString& passPhrase,
                               bool randomSalt)
{
    // Failure of the random source arrives as an exception, which Encrypt() turns into nullopt.
    const std::optional<QByteArray> salt =
        randomSalt ? std::optional(GenerateRandomeBytes(saltSize)) : fixedSalt();
    if (!salt)
        return std::nullopt;
    const std::optional<KeyAndIv> keyIv = deriveKeyAndIv(passPhrase, *salt);
    if (!keyIv)
        return std::nullopt;
    std::optional<QByteArray> cipher = runCipher(true, toUtf16Le(clearText), *keyIv);
    if (!cipher)
        return std::nullopt;
    // The salt goes last, where decrypt() cuts it off. Five characters make 10 bytes, a 16-byte
    // cipher and, with the salt, 48 bytes: 64 Base64 characters.
    if (randomSalt)
        cipher->append(*salt);
    return QString::fromLatin1(cipher->toBase64());
}

std::optional<QString> decrypt(const QString& cipherText, const QString& passPhrase,
                               bool randomSalt)
{
    const std::optional<QByteArray> bytes = decodeBase64(cipherText);
    if (!bytes)
        return std::nullopt;
    QByteArray cipher = *bytes;
    std::optional<QByteArray> salt;
    if (randomSalt) {
        // Checked before cutting, because right() on a shorter array would return all of it as the
        // salt.
        if (cipher.size() < saltSize)
            return std::nullopt;
        salt = cipher.right(saltSize);
        cipher.chop(saltSize);
    } else {
        salt = fixedSalt();
        if (!salt)
            return std::nullopt;
    }
    // Padding turns even an empty clear text into 16 bytes, so encrypt() cannot have produced an
    // empty cipher.
    if (cipher.isEmpty())
        return std::nullopt;
    const std::optional<KeyAndIv> keyIv = deriveKeyAndIv(passPhrase, *salt);
    if (!keyIv)
        return std::nullopt;
    const std::optional<QByteArray> clear = runCipher(false, cipher, *keyIv);
    if (!clear)
        return std::nullopt;
    return fromUtf16Le(*clear);
}

} // namespace

std::optional<QString> Encrypt(const std::optional<QString>& clearText,
                               const std::optional<QString>& key, bool randomSalt)
{
    // Only a missing value is refused; an empty string is processed like any other.
    if (!clearText || !key)
        return std::nullopt;
    try {
        return encrypt(*clearText, *key, randomSalt);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QString> Decrypt(const std::optional<QString>& cipherText,
                               const std::optional<QString>& key, bool randomSalt)
{
    if (!cipherText || !key)
        return std::nullopt;
    try {
        return decrypt(*cipherText, *key, randomSalt);
    } catch (...) {
        return std::nullopt;
    }
}

QByteArray GenerateRandomeBytes(int size)
{
    if (size < 0)
        throw std::invalid_argument("size must not be negative");
    QByteArray bytes(size, Qt::Uninitialized);
    // The array starts uninitialized, so a failure must throw rather than return it. Size 0 skips
    // the call.
    if (size > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), size) != 1)
        throw std::runtime_error("the secure random source failed");
    return bytes;
}

void SetFixedSalt(const QByteArray& salt)
{
    std::lock_guard lock(fixedSaltMutex);
    // Setting an empty salt switches the fixed mode off again.
    fixedSaltValue = salt;
}

} // namespace Quillet::Encryptions::EncrytionsWithKey
