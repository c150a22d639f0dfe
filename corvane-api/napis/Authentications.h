#pragma once

#include "Settings.h"
#include "napis/Models/AuthToken.h"
#include "napis/Models/LoginRequest.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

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

// Sign-in, the stored account token, its validation and its revocation. The token is kept
// enciphered in the local settings under `auth_key`; every reader deciphers it anew, nothing
// is cached. Tokens, passwords and codes are never part of an exception's text.
class Authentications {
public:
    static inline const QString auth_key = QStringLiteral("cv_auth");

    // The authorize address of the identity service with its query for the given client id,
    // redirect address, scope list and state; the last three percent-encoded.
    static QString authenticate_url(const QString& clientId, const QString& redirectUri, const QString& scopes,
                                    const QString& state);
    // The redirect address of the web sign-in: the service's web root.
    static QString redirect_url();
    // The credential-login address.
    static QString auth_url();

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

    // The web sign-in: the authorize page in an AuthenticationDialog, completed by the redirect
    // to redirect_url() that carries this sign-in's state. Stores the token, raises
    // AuthChanged(true) and returns the token. Fails with std::runtime_error "Cannot
    // authenticate" when the dialog closes first, and with std::out_of_range when the
    // redirect carries no access_token. `clientSecret` is not used.
    static QCoro::Task<QString> Authenticate(QString clientId, QString clientSecret, QString scopes);

    // The credential sign-in in a NativeAuthDialog; stores and announces the token like the web
    // sign-in. Fails with std::runtime_error when the dialog closes without a token.
    static QCoro::Task<QString> Authenticate(QString clientId);

    // Posts a prepared login to auth_url(), stores and announces the reply's token.
    static QCoro::Task<QString> Authenticate(Models::LoginRequest request);

    // One credential-login attempt. Empty user name or password fail with TwitchAPIException
    // "Empty username or password."; a refusal arrives as TwitchException with the reply's
    // TwitchError. `authToken` is the SMS code, `twitchguard_code` the e-mail code.
    static QCoro::Task<Models::AuthToken> AuthenticateWithCredentials(QString username, QString password,
                                                                      QString clientID, QString _captchaToken,
                                                                      QString twitchguard_code, QString captchaProof,
                                                                      QString authToken, std::optional<bool> remember);

    // Asks the service to send the e-mail verification code again.
    static QCoro::Task<> ResendVerfifyCode(QString login, QString clientId);

    // Asks the service to send the SMS code again, for the proof of the refused login.
    static QCoro::Task<> ResendSMSCode(QString captchaProof);

    // true: the service accepts the stored token. false: nobody is signed in, or the service
    // rejected the token with 401 (the token is then removed and AuthChanged(false) raised).
    // nullopt: the check could not be made (no network, another failure status); the token is
    // kept, so starting without a network never signs the viewer out. Never fails.
    static QCoro::Task<std::optional<bool>> ValidateToken(QString clientId);

    // Revokes the token at the service when possible, then forgets it and raises
    // AuthChanged(false) once, whatever happened on the way. Never fails; gives false when the
    // service could not be told (the session may stay open there until the token expires).
    static QCoro::Task<bool> SignOut(QString clientId);

private:
    static QCoro::Task<std::optional<bool>> Validate(QString clientId, bool announceRemoval);
    static QString StoreToken(const QString& token);

    // Raises AuthChanged on the UI thread: at once when called there, queued to it otherwise.
    static void RaiseAuthChanged(bool authed);
};

} // namespace CorvaneApi::napis
