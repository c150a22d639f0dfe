#pragma once

#include <QByteArray>
#include <QString>

// Files and folders that only their owner may read: settings and stored secrets.
namespace Platform::PrivateFile {

// Creates `path` and its missing parents; every folder made here gets mode 0700, as the XDG
// base directory rules ask.
// Throws StorageError when the folder cannot be made.
void EnsureFolder(const QString& path);

// Replaces `path` with `bytes` in one step (a temporary file renamed over it), mode 0600, so a
// reader sees either the old content or the new one, never a part. Throws StorageError.
void WriteAtomically(const QString& path, const QByteArray& bytes);

} // namespace Platform::PrivateFile
