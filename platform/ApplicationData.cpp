#include "ApplicationData.h"

#include "PrivateFile.h"
#include "SettingValueJson.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QStandardPaths>
#include <QThread>
#include <QtDebug>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

namespace Platform {

namespace {

using Json = nlohmann::ordered_json;

// A write waits this long for another process's write to finish before it gives up.
constexpr std::chrono::seconds lockWait{10};
// Longest pause between two attempts at the lock. QLockFile's own waiting starts at 100 ms and
// doubles, which lets one busy writer starve another for seconds.
constexpr std::chrono::milliseconds longestPause{20};

struct StoredFile {
    Json values = Json::object();
    bool damaged = false; // present but unreadable or not a JSON object
};

StoredFile readFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {Json::object(), true};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {Json::object(), true};
    if (bytes.trimmed().isEmpty())
        return {};
    Json document = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return {Json::object(), true};
    return {std::move(document), false};
}

// Renames a damaged file out of the way so that the next write does not destroy it.
void setAside(const QString& path)
{
    QString target = path + QStringLiteral(".bad");
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = path + QStringLiteral(".bad.%1").arg(n);
    if (!QFile::rename(path, target))
        throw StorageError(QStringLiteral("cannot move the unreadable settings file %1 aside")
                               .arg(path)
                               .toStdString());
    qWarning().noquote() << "The settings file" << path << "could not be read; it was kept as" << target
                         << "and a new one was started.";
}

// Threads of this process also wait for each other before they take the file lock.
QMutex& processLock()
{
    static QMutex mutex;
    return mutex;
}

void acquire(QLockFile& lock, const QString& path)
{
    const QDeadlineTimer deadline(lockWait);
    std::chrono::milliseconds pause{1};
    // tryLock(0) also clears a lock left behind by a process that died.
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError)
            throw StorageError(QStringLiteral("cannot create the lock file of %1").arg(path).toStdString());
        if (deadline.hasExpired())
            throw StorageError(
                QStringLiteral("the settings file %1 stays locked by another process").arg(path).toStdString());
        QThread::msleep(pause.count());
        pause = std::min(pause * 2, longestPause);
    }
}

// Runs `change` on the freshly read content under the lock; writes the file when it reports a
// change.
template <typename Change>
bool updateFile(const QString& path, Change change)
{
    PrivateFile::EnsureFolder(QFileInfo(path).path());
    QMutexLocker inProcess(&processLock());
    QLockFile lock(path + QStringLiteral(".lock"));
    acquire(lock, path);
    StoredFile stored = readFile(path);
    if (!change(stored.values))
        return false;
    if (stored.damaged)
        setAside(path);
    const std::string text = stored.values.dump(1);
    PrivateFile::WriteAtomically(path, QByteArray::fromStdString(text + "\n"));
    return true;
}

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/corvane");
}

} // namespace

ApplicationDataContainer::ApplicationDataContainer(QString filePath)
    : _path(std::move(filePath))
{
}

std::optional<SettingValue> ApplicationDataContainer::Lookup(const QString& key) const
{
    const StoredFile stored = readFile(_path);
    const auto entry = stored.values.find(key.toStdString());
    if (entry == stored.values.end())
        return std::nullopt;
    return SettingValueJson::Decode(*entry);
}

bool ApplicationDataContainer::HasKey(const QString& key) const
{
    return Lookup(key).has_value();
}

void ApplicationDataContainer::Insert(const QString& key, const SettingValue& value)
{
    updateFile(_path, [&](Json& values) {
        values[key.toStdString()] = SettingValueJson::Encode(value);
        return true;
    });
}

bool ApplicationDataContainer::InsertIfAbsent(const QString& key, const SettingValue& value)
{
    return updateFile(_path, [&](Json& values) {
        Json& entry = values[key.toStdString()];
        if (SettingValueJson::Decode(entry))
            return false;
        entry = SettingValueJson::Encode(value);
        return true;
    });
}

void ApplicationDataContainer::Update(
    const QString& key, const std::function<std::optional<SettingValue>(const std::optional<SettingValue>&)>& change)
{
    updateFile(_path, [&](Json& values) {
        const auto entry = values.find(key.toStdString());
        const std::optional<SettingValue> stored =
            entry == values.end() ? std::nullopt : SettingValueJson::Decode(*entry);
        const std::optional<SettingValue> changed = change(stored);
        if (!changed)
            return false;
        values[key.toStdString()] = SettingValueJson::Encode(*changed);
        return true;
    });
}

void ApplicationDataContainer::Remove(const QString& key)
{
    updateFile(_path, [&](Json& values) { return values.erase(key.toStdString()) > 0; });
}

namespace ApplicationData {

ApplicationDataContainer LocalSettings()
{
    return ApplicationDataContainer(dataFolder() + QStringLiteral("/local-settings.json"));
}

ApplicationDataContainer RoamingSettings()
{
    return ApplicationDataContainer(dataFolder() + QStringLiteral("/roaming-settings.json"));
}

QString LocalFolder()
{
    const QString folder = dataFolder() + QStringLiteral("/LocalState");
    PrivateFile::EnsureFolder(folder);
    return folder;
}

} // namespace ApplicationData

} // namespace Platform
