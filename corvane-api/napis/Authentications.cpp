#include "napis/Authentications.h"

#include "ApplicationData.h"
#include "Encryptions/EncrytionsWithKey.h"
#include "TokenKey.h"

#include <QCoreApplication>
#include <QThread>

namespace CorvaneApi::napis {

using Corvane::Shared::Settings;
using Corvane::Shared::SettingValue;

AuthenticationsEvents& Authentications::Events()
{
    static AuthenticationsEvents* events = [] {
        auto* created = new AuthenticationsEvents;
        if (QCoreApplication* app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return *events;
}

std::optional<QString> Authentications::GetAccessToken()
{
    const auto stored = Settings::GetValueAs<QString>(auth_key);
    if (!stored)
        return std::nullopt;
    try {
        return Quillet::Encryptions::EncrytionsWithKey::Decrypt(*stored, Corvane::Shared::TokenKey::Get(), true);
    } catch (const Platform::StorageError&) {
        // Without its pass phrase the stored value cannot be read, like one that does not decipher.
        return std::nullopt;
    }
}

bool Authentications::IsAuthed()
{
    return GetAccessToken().has_value();
}

std::optional<SettingValue> Authentications::GetValue(const QString& key)
{
    return Settings::GetValue(key);
}

void Authentications::SetValue(const QString& key, const SettingValue& value)
{
    Settings::SetValue(key, value);
}

void Authentications::RemoveKey(const QString& key)
{
    Platform::ApplicationData::LocalSettings().Remove(key);
}

void Authentications::RaiseAuthChanged(bool authed)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        emit Events().AuthChanged(authed);
        return;
    }
    QMetaObject::invokeMethod(app, [authed] { emit Events().AuthChanged(authed); }, Qt::QueuedConnection);
}

} // namespace CorvaneApi::napis
