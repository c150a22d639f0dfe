#include "TokenKey.h"

#include "ApplicationData.h"
#include "Config/AppConfig.h"
#include "Encryptions/EncrytionsWithKey.h"
#include "PrivateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <optional>
#include <unistd.h>

namespace Corvane::Shared::TokenKey {
namespace {

constexpr int KeyBytes = 16; // 32 hexadecimal characters

[[noreturn]] void fail(const QString& what)
{
    throw Platform::StorageError(what.toStdString());
}

bool isKey(const QByteArray& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9A-F]{32}\\z"));
    return pattern.match(QString::fromLatin1(text)).hasMatch();
}

// The stored phrase, or nothing when the file is absent. A file that holds something else is
// moved aside (kept for the user, like a damaged settings file) so a new phrase can be made.
std::optional<QString> readKey(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray text = file.readAll().trimmed();
    file.close();
    if (isKey(text))
        return QString::fromLatin1(text);
    QString aside = path + QStringLiteral(".bad");
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".bad.%1").arg(n);
    if (!QFile::rename(path, aside))
        fail(QStringLiteral("cannot move the damaged %1 aside").arg(path));
    return std::nullopt;
}

// Writes a new phrase unless another process got there first: the phrase goes to a private
// temporary file that is then hard-linked to the final name, which never replaces a file.
void createKey(const QString& path)
{
    const QString key = QString::fromLatin1(
        Quillet::Encryptions::EncrytionsWithKey::GenerateRandomeBytes(KeyBytes).toHex().toUpper());
    const QString temporary = path + QStringLiteral(".new-%1").arg(::getpid());
    Platform::PrivateFile::WriteAtomically(temporary, key.toLatin1() + '\n');
    const int linked = ::link(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData());
    const int linkError = errno;
    QFile::remove(temporary);
    if (linked != 0 && linkError != EEXIST)
        fail(QStringLiteral("cannot create %1").arg(path));
}

} // namespace

QString FilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/corvane/token-key");
}

QString Get()
{
    if (const auto configured = AppConfig::OptionalText("cipher.tokenKey"))
        return *configured;
    const QString path = FilePath();
    Platform::PrivateFile::EnsureFolder(QFileInfo(path).path());
    if (const auto stored = readKey(path))
        return *stored;
    createKey(path);
    if (const auto stored = readKey(path))
        return *stored;
    fail(QStringLiteral("cannot keep the token key in %1").arg(path));
}

} // namespace Corvane::Shared::TokenKey
