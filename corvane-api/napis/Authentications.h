#pragma once

#include "Settings.h"

#include <QObject>
#include <QString>

#include <optional>

namespace CorvaneApi::napis {

// The static events of the sign-in state. Subscribers are always called on the application's
// main (UI) thread.
class AuthenticationsEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The new signed-in state: true after a token was stored, false after it was removed.
    void AuthChanged(bool authed);
};

// Sign-in, the stored account token and its validation. The token is kept enciphered in the
// local settings under `auth_key`; every reader deciphers it anew, nothing is cached.
class Authentications {
public:
    static inline const QString auth_key = QStringLiteral("cv_auth");

    static AuthenticationsEvents& Events();

    // The stored token deciphered under the token pass phrase; nullopt when nothing is stored
    // or the stored value does not decipher.
    static std::optional<QString> GetAccessToken();

    // A token is stored and deciphers.
    static bool IsAuthed();

    // The local-settings value under `key`, nullopt when absent.
    static std::optional<Corvane::Shared::SettingValue> GetValue(const QString& key);
    static void SetValue(const QString& key, const Corvane::Shared::SettingValue& value);
    static void RemoveKey(const QString& key);

private:
    // Raises AuthChanged on the UI thread: at once when called there, queued to it otherwise.
    static void RaiseAuthChanged(bool authed);
};

} // namespace CorvaneApi::napis
