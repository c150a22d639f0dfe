#pragma once

#include "ApplicationData.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <variant>

namespace Corvane::Shared {

using SettingValue = Platform::SettingValue; // std::variant<qint32, double, bool, QString>

// The application's flat key/value store over the local settings, shared with the background
// task's process: every call reads or writes the store anew, nothing is kept in memory.
// Beside it, a small object store keeps JSON files in the folder "Settings" of the local folder.
class Settings {
public:
    static inline const QString ResumeKey = QStringLiteral("resume-key");
    static inline const QString Langs = QStringLiteral("urls");
    static inline const QString ShowChatKey = QStringLiteral("showchat");
    static inline const QString QualityKey = QStringLiteral("quality");
    static inline const QString LiveOffsetKey = QStringLiteral("live-offset");
    static inline const QString FPSKey = QStringLiteral("max_fps");
    static inline const QString ChatTimeKey = QStringLiteral("chat-time");
    static inline const QString ThemeKey = QStringLiteral("theme_settings");
    static inline const QString LiveTileKey = QStringLiteral("live-tile-setting");
    static inline const QString NotiKey = QStringLiteral("NotiKey-tile-setting");
    static inline const QString RateKey = QStringLiteral("RateKey-setting");
    static inline const QString FullAdsKey = QStringLiteral("FullAdsKey-setting");
    static inline const QString NotiStreamKey = QStringLiteral("notistream");
    static inline const QString GifKey = QStringLiteral("gif");
    static inline const QString AutoClaimKey = QStringLiteral("autoclaim");
    static inline const QString NotiLsKey = QStringLiteral("NotiLsKey");

    // Writes the first-run default of every key that is missing; stored values, whatever their
    // kind, are left as they are.
    static void InitSettings();

    // The stored value, or nullopt when the key is absent.
    static std::optional<SettingValue> GetValue(const QString& key);

    // Adds the key or replaces its value and its kind.
    static void SetValue(const QString& key, const SettingValue& value);

    // Replaces the value under `key` with what `change` makes of the stored one, in one locked
    // step shared with the background task's process; nullopt from `change` keeps the value.
    static void UpdateValue(const QString& key,
                            const std::function<std::optional<SettingValue>(const std::optional<SettingValue>&)>& change);

    // The stored value when it is of kind T; nullopt when the key is absent or holds another
    // kind, so a reader never fails on a value another version stored differently.
    template <typename T>
    static std::optional<T> GetValueAs(const QString& key)
    {
        const auto value = GetValue(key);
        if (!value)
            return std::nullopt;
        if (const T* typed = std::get_if<T>(&*value))
            return *typed;
        return std::nullopt;
    }

    // The object store: one file per key, named after the key, holding the object's compact
    // JSON. A key that is not a plain file name (empty, ".", "..", or holding "/", "\" or NUL)
    // is refused with std::invalid_argument.
    template <typename T>
    static void SetObject(const QString& key, const T& value)
    {
        const nlohmann::ordered_json json = value;
        writeObjectText(key, QByteArray::fromStdString(json.dump()));
    }

    // The stored object; a missing or empty file gives T's default. Text that is not the JSON
    // of a T throws nlohmann's exception.
    template <typename T>
    static T GetObject(const QString& key)
    {
        const QByteArray text = readObjectText(key);
        if (text.trimmed().isEmpty())
            return T{};
        return nlohmann::ordered_json::parse(text.constData(), text.constData() + text.size()).get<T>();
    }

    static void Remove(const QString& key);

    // Deletes the object files whose names begin with "temp"; stops quietly at the first one it
    // cannot delete.
    static void ClearTempSettings();

private:
    static void writeObjectText(const QString& key, const QByteArray& text);
    static QByteArray readObjectText(const QString& key);
};

} // namespace Corvane::Shared
