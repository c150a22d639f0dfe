// corvane-encipher: enciphers a value for the configuration file (the client id and secret
// under credentials.pass), or deciphers one to check it. The value is read from standard
// input so that it does not land in the shell's history.

#include "Encryptions/EncrytionsWithKey.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

const char usage[] =
    "usage: corvane-encipher [--decipher] <pass-phrase>\n"
    "Reads the value from standard input (one trailing newline is dropped) and prints it\n"
    "enciphered under the pass phrase as Base64, or, with --decipher, prints the clear text\n"
    "of a cipher text.\n";

QByteArray readStandardInput()
{
    QByteArray input;
    std::cin >> std::noskipws;
    for (char c; std::cin.get(c);)
        input.append(c);
    if (input.endsWith('\n')) {
        input.chop(1);
        if (input.endsWith('\r'))
            input.chop(1);
    }
    return input;
}

int fail(const char* message)
{
    std::fprintf(stderr, "corvane-encipher: %s\n", message);
    return exitFailure;
}

} // namespace

int main(int argc, char** argv)
{
    namespace Cipher = Quillet::Encryptions::EncrytionsWithKey;

    bool decipher = false;
    const char* passPhrase = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--decipher") == 0 && !decipher) {
            decipher = true;
        } else if (!passPhrase && argv[i][0] != '-') {
            passPhrase = argv[i];
        } else {
            std::fputs(usage, stderr);
            return exitUsage;
        }
    }
    if (!passPhrase || !*passPhrase) {
        std::fputs(usage, stderr);
        return exitUsage;
    }

    const QByteArray input = readStandardInput();
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    const QString text = fromUtf8(input);
    if (fromUtf8.hasError())
        return fail("standard input is not UTF-8 text");
    const QString key = QString::fromUtf8(passPhrase);

    const std::optional<QString> result =
        decipher ? Cipher::Decrypt(text, key, true) : Cipher::Encrypt(text, key, true);
    if (!result)
        return fail(decipher ? "cannot decipher: not a cipher text, or another pass phrase"
                             : "cannot encipher the value");
    const QByteArray output = result->toUtf8() + '\n';
    if (std::fwrite(output.constData(), 1, output.size(), stdout) != size_t(output.size())
        || std::fflush(stdout) != 0)
        return fail("cannot write standard output");
    return 0;
}
