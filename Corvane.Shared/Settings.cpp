/*
 * Serves two separate stores. The key/value calls pass straight to the platform's local settings,
 * while the object calls turn a key into a file path and read or write that file. Each object path
 * is built by objectPath, which checks the key and makes sure the folder exists. Removing or
 * clearing touches the object files alone, never a key/value entry.
 */
#include "Settings.h"

#include "PrivateFile.h"

#include <QDir>
#include <QFile>

#include <stdexcept>
#include <utility>
#include <vector>

namespace Corvane::Shared {

namespace {

// The first-run defaults, in the order they are written, each in the kind its readers expect.
const std::vector<std::pair<QString, SettingValue>>& firstRunDefaults()
{
    // The exact type of each default matters, because GetValueAs matches the variant's kind
    // without converting: an offset written as qint32(0) would read as absent to a caller asking
    // for double. ThemeKey and NotiStreamKey have no row and stay absent until something sets
    // them.
    static const std::vector<std::pair<QString, SettingValue>> rows = {
        {Settings::Langs, QStringLiteral("[]")},
        {Settings::ResumeKey, qint32(0)},
        {Settings::QualityKey, qint32(-1)},
        {Settings::RateKey, qint32(0)},
        {Settings::FullAdsKey, qint32(0)},
        {Settings::LiveOffsetKey, 0.0},
        {Settings::ChatTimeKey, false},
        {Settings::GifKey, false},
        {Settings::NotiLsKey, QStringLiteral("[]")},
        {Settings::LiveTileKey, false},
        {Settings::AutoClaimKey, false},
        {Settings::NotiKey, false},
        {Settings::ShowChatKey, true},
        {Settings::FPSKey, qint32(30)},
    };
    return rows;
}

// A key names a file inside the "Settings" folder and nothing else.
void checkObjectKey(const QString& key)
{
    if (key.isEmpty() || key == QLatin1String(".") || key == QLatin1String("..")
        || key.contains(QLatin1Char('/')) || key.contains(QLatin1Char('\\')) || key.contains(QChar(u'\0')))
        throw std::invalid_argument("not a valid settings object key: \"" + key.toStdString() + "\"");
}

QString objectFolder()
{
    const QString folder = Platform::ApplicationData::LocalFolder() + QStringLiteral("/Settings");
    Platform::PrivateFile::EnsureFolder(folder);
    return folder;
}

QString objectPath(const QString& key)
{
    // Checked before the folder is touched, so a refused key creates nothing on disk.
    checkObjectKey(key);
    return objectFolder() + QLatin1Char('/') + key;
}

} // namespace

void Settings::InitSettings()
{
    auto store = Platform::ApplicationData::LocalSettings();
    for (const auto& [key, value] : firstRunDefaults())
        store.InsertIfAbsent(key, value);
}

std::optional<SettingValue> Settings::GetValue(const QString& key)
{
    return Platform::ApplicationData::LocalSettings().Lookup(key);
}

void Settings::SetValue(const QString& key, const SettingValue& value)
{
    Platform::ApplicationData::LocalSettings().Insert(key, value);
}

void Settings::UpdateValue(
    const QString& key, const std::function<std::optional<SettingValue>(const std::optional<SettingValue>&)>& change)
{
    Platform::ApplicationData::LocalSettings().Update(key, change);
}

void Settings::writeObjectText(const QString& key, const QByteArray& text)
{
    Platform::PrivateFile::WriteAtomically(objectPath(key), text);
}

QByteArray Settings::readObjectText(const QString& key)
{
    const QString path = objectPath(key);
    // Reading a missing object leaves an empty file behind, so a read also needs write access to
    // the folder. GetObject then sees empty text and returns T's default.
    if (!QFile::exists(path))
        Platform::PrivateFile::WriteAtomically(path, {});
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Platform::StorageError(
            QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return file.readAll();
}

void Settings::Remove(const QString& key)
{
    const QString path = objectPath(key);
    // A file that is already gone counts as removed, so a second call does nothing; only a failed
    // deletion throws.
    if (QFile::exists(path) && !QFile::remove(path))
        throw Platform::StorageError(QStringLiteral("cannot delete %1").arg(path).toStdString());
}

void Settings::ClearTempSettings()
{
    try {
        QDir folder(objectFolder());
        // The names are listed in full before the first deletion, so removing files does not
        // disturb the loop. Case counts: "temp1" goes, "Temp1" stays.
        for (const QString& name : folder.entryList(QDir::Files | QDir::System)) {
            if (name.startsWith(QLatin1String("temp"), Qt::CaseSensitive) && !folder.remove(name))
                return;
        }
    } catch (const std::exception&) {
        // Clearing is best effort: a folder that cannot be opened leaves nothing to clear.
    }
}

} // namespace Corvane::Shared
