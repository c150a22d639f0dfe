#include "PrivateFile.h"

#include "ApplicationData.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace Platform::PrivateFile {

namespace {

constexpr QFile::Permissions folderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions fileMode = QFile::ReadOwner | QFile::WriteOwner;

[[noreturn]] void fail(const QString& what)
{
    throw StorageError(what.toStdString());
}

} // namespace

void EnsureFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean)
        EnsureFolder(parent);
    // Another process may create it at the same moment; only its absence afterwards is a failure.
    if (!QDir().mkdir(clean, folderMode) && !QFileInfo(clean).isDir())
        fail(QStringLiteral("cannot create the folder %1").arg(clean));
}

void WriteAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    // The temporary file would otherwise take the umask's mode (or the old file's).
    if (!file.setPermissions(fileMode))
        fail(QStringLiteral("cannot restrict the mode of %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace Platform::PrivateFile
