#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <variant>

namespace Platform {

// One stored setting; the kind is kept with the value, so an int32 reads back as an int32 and
// a double that happens to be whole (1.0) stays a double.
using SettingValue = std::variant<qint32, double, bool, QString>;

// The store's file cannot be written, or its lock cannot be had.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A flat key/value container kept in one JSON file. Nothing is cached in memory: every read
// reads the file anew, and every write takes a lock file beside it, reads it again, changes one
// key and replaces the file atomically, so several processes (the application and its
// background task) can share a container without losing each other's writes.
//
// A file that cannot be read or parsed reads as empty; before the next write it is moved aside
// as "<file>.bad" (or "<file>.bad.N") so its content is kept for the user.
class ApplicationDataContainer {
public:
    explicit ApplicationDataContainer(QString filePath);

    // The value under `key`, or nullopt when it is absent (or its stored entry is unreadable).
    std::optional<SettingValue> Lookup(const QString& key) const;
    bool HasKey(const QString& key) const;

    // Adds `key` or replaces its value and kind. Throws StorageError when the file cannot be
    // written.
    void Insert(const QString& key, const SettingValue& value);

    // Adds `key` only when it is absent, in one locked step, so a value written meanwhile by
    // another process is never overwritten. Returns whether it added the key.
    bool InsertIfAbsent(const QString& key, const SettingValue& value);

    // Replaces the value under `key` with what `change` makes of the stored one (nullopt when
    // absent), in one locked step, so a read-modify-write of two processes never loses one of
    // them. A `change` that returns nullopt leaves the store as it was. Throws StorageError.
    void Update(const QString& key,
                const std::function<std::optional<SettingValue>(const std::optional<SettingValue>&)>& change);

    // Removes `key`; an absent key is not an error.
    void Remove(const QString& key);

    QString FilePath() const { return _path; }

private:
    QString _path;
};

// The per-user data of the application, under $XDG_DATA_HOME/corvane (folders 0700, files
// 0600). The location is looked up on every call.
namespace ApplicationData {

ApplicationDataContainer LocalSettings();
ApplicationDataContainer RoamingSettings();

// The application's own folder for files, created when missing.
QString LocalFolder();

} // namespace ApplicationData

} // namespace Platform
