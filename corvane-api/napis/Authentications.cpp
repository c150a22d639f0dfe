/*
 * Signs the user in and out and keeps the access token. The Authenticate overloads get a token
 * from a browser redirect, the native dialog or a direct login request, and each passes it to
 * StoreToken, which enciphers it into the settings and announces the change. GetAccessToken
 * deciphers that stored value, and IsAuthed rests on it. ValidateToken and SignOut share Validate,
 * which removes a token the service refuses. AuthChanged is emitted on the application's thread
 * when there is one, wherever the change was made.
 */
#include "napis/Authentications.h"

#include "ApplicationData.h"
#include "AuthenticationDialog.h"
#include "Config/AppConfig.h"
#include "Encryptions/EncrytionsWithKey.h"
#include "Exceptions/TwitchAPIException.h"
#include "HttpHelper.h"
#include "HttpTransport.h"
#include "NativeAuthDialog.h"
#include "TokenKey.h"
#include "napis/Exceptions/TwitchException.h"
#include "napis/Models/AuthRequest.h"
#include "napis/MultipartFormData.h"
#include "napis/NewHttpHelper.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace CorvaneApi::napis {

using Corvane::Shared::AppConfig;
using Corvane::Shared::Settings;
using Corvane::Shared::SettingValue;
namespace Cipher = Quillet::Encryptions::EncrytionsWithKey;

namespace {

// Sixteen random bytes give a state of 32 hexadecimal digits.
constexpr int StateBytes = 16;

QString root(const char* key)
{
    return AppConfig::Url(key).adjusted(QUrl::StripTrailingSlash).toString();
}

QString identityRoot()
{
    return root("service.identityRoot");
}

QString loginRoot()
{
    return root("service.loginRoot");
}

// Keeps a value whole inside a query: the scope list "a b" becomes "a%20b", and an "&" in a
// redirect address cannot start a new parameter.
QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The state that ties a redirect to the sign-in that asked for it: unguessable, URL-safe.
QString newState()
{
    return QString::fromLatin1(Cipher::GenerateRandomeBytes(StateBytes).toHex());
}

// The validation sends the browser's user agent and the credentials, no device id.
HttpTransport::Call validationRequest(const QString& token, const QString& clientId)
{
    HttpTransport::Call call;
    call.Method = "GET";
    call.Url = identityRoot() + QStringLiteral("/oauth2/validate");
    call.Headers.push_back({"user-agent", HttpHelper::UserAgent});
    // Without a token the header is left out, not sent with an empty value.
    if (!token.isEmpty())
        call.Headers.push_back({"Authorization", QStringLiteral("OAuth ") + token});
    HttpTransport::AddIfSet(call.Headers, "Client-ID", clientId);
    // Turns a failure status into an exception, from which Validate reads the 401.
    call.ThrowOnFailureStatus = true;
    return call;
}

// Built outside the coroutines: g++ 12 cannot put string literals in a braced list there.
HttpContent smsCodeForm(const QString& proof)
{
    return MultipartFormData::Build({{QStringLiteral("code"), proof}});
}

HttpContent revokeForm(const QString& clientId, const QString& token)
{
    return MultipartFormData::Build({{QStringLiteral("client_id"), clientId}, {QStringLiteral("token"), token}});
}

} // namespace

QString Authentications::authenticate_url(const QString& clientId, const QString& redirectUri, const QString& scopes,
                                          const QString& state)
{
    // "response_type=token" is OAuth's implicit grant: the token arrives with the redirect, so
    // Authenticate needs neither a second request nor the client secret.
    return identityRoot() + QStringLiteral("/oauth2/authorize?response_type=token&client_id=") + clientId
           + QStringLiteral("&redirect_uri=") + encoded(redirectUri) + QStringLiteral("&scope=") + encoded(scopes)
           + QStringLiteral("&state=") + encoded(state);
}

QString Authentications::redirect_url()
{
    return AppConfig::Url("service.webRoot").toString();
}

QString Authentications::auth_url()
{
    return loginRoot() + QStringLiteral("/login");
}

AuthenticationsEvents& Authentications::Events()
{
    // Made at the first call and never deleted, so it does not depend on the order in which
    // statics are destroyed. The first caller may be on another thread, hence the move to the
    // application's.
    static AuthenticationsEvents* events = [] {
        auto* created = new AuthenticationsEvents;
        if (QCoreApplication* app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return *events;
}

// Nothing is cached: each call reads and deciphers the setting again, so a token stored or removed
// elsewhere shows at the next call.
std::optional<QString> Authentications::GetAccessToken()
{
    const auto stored = Settings::GetValueAs<QString>(auth_key);
    if (!stored)
        return std::nullopt;
    try {
        return Cipher::Decrypt(*stored, Corvane::Shared::TokenKey::Get(), true);
    } catch (const Platform::StorageError&) {
        // Without its pass phrase the stored value cannot be read, like one that does not decipher.
        return std::nullopt;
    }
}

// True means that a token is stored and can be read, not that the service still accepts it;
// ValidateToken asks that.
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

QCoro::Task<QString> Authentications::Authenticate(QString clientId, QString clientSecret, QString scopes)
{
    Q_UNUSED(clientSecret);
    const QString redirect = redirect_url();
    // Each sign-in gets a state of its own, which goes into the address and to the dialog that
    // receives the redirect.
    const QString state = newState();
    const QString address = authenticate_url(clientId, redirect, scopes, state);

    // The dialog has no parent, so it is deleted here, unless it went away during the wait.
    // deleteLater() leaves that to the event loop, as this coroutine may have been resumed from
    // one of the dialog's signals.
    QPointer<AuthenticationDialog> dialog = new AuthenticationDialog;
    const std::optional<QString> response = co_await dialog->Show(address, redirect, state);
    if (dialog)
        dialog->deleteLater();
    if (!response || response->isEmpty())
        throw std::runtime_error("Cannot authenticate");

    const auto pairs = AuthenticationDialog::ResponsePairs(*response);
    const auto token = pairs.find(QStringLiteral("access_token"));
    if (token == pairs.end())
        throw std::out_of_range("The given key 'access_token' was not present in the redirect.");
    co_return StoreToken(*token);
}

// The dialog only hands the token back; it is stored here, after the dialog has closed. Closing
// without a token throws.
QCoro::Task<QString> Authentications::Authenticate(QString clientId)
{
    QPointer<NativeAuthDialog> dialog = new NativeAuthDialog;
    const std::optional<QString> token = co_await dialog->ShowAuth(clientId);
    if (dialog)
        dialog->deleteLater();
    if (!token || token->isEmpty())
        throw std::runtime_error("The sign-in was not completed.");
    co_return StoreToken(*token);
}

// Sends a prepared request without a dialog. A reply with an empty token makes StoreToken throw,
// and nothing is stored.
QCoro::Task<QString> Authentications::Authenticate(Models::LoginRequest request)
{
    const QString reply = co_await NewHttpHelper::PostAsync(
        auth_url(), QString(), QString(), HttpContent::Text(QString::fromStdString(Json::Serialize(request))));
    const auto token = Json::Parse<Models::AuthToken>(reply.toStdString());
    co_return StoreToken(token.AccessToken);
}

// Makes one login request and returns the token without storing it. The optional parts go in only
// when they are not empty, so a first attempt carries the name, the password and the client id,
// and later ones add what the service asked for. The parameters are taken by value because the
// coroutine's frame must own them across the wait.
QCoro::Task<Models::AuthToken> Authentications::AuthenticateWithCredentials(QString username, QString password,
                                                                            QString clientID, QString _captchaToken,
                                                                            QString twitchguard_code,
                                                                            QString captchaProof, QString authToken,
                                                                            std::optional<bool> remember)
{
    // Checked before the request is built, so an empty form sends nothing.
    if (username.isEmpty() || password.isEmpty())
        throw CorvaneApi::Exceptions::TwitchAPIException(QStringLiteral("Empty username or password."));

    Napis::Models::AuthRequest request;
    request.Username = username;
    request.Password = password;
    request.ClientId = clientID;
    request.UndeleteUser = false;
    if (!twitchguard_code.isEmpty())
        request.TwitchguardCode = twitchguard_code;
    if (!_captchaToken.isEmpty())
        request.Arkose = std::make_shared<Napis::Models::Arkose>(Napis::Models::Arkose{_captchaToken});
    if (!captchaProof.isEmpty())
        request.Captcha = std::make_shared<Napis::Models::Captcha>(Napis::Models::Captcha{captchaProof});
    if (!authToken.isEmpty())
        request.AuthyToken = authToken;
    request.RememberMe = remember;

    const QString reply = co_await NewHttpHelper::PostAsync(
        auth_url(), QString(), QString(), HttpContent::Text(QString::fromStdString(Json::Serialize(request))));
    co_return Json::Parse<Models::AuthToken>(reply.toStdString());
}

QCoro::Task<> Authentications::ResendVerfifyCode(QString login, QString clientId)
{
    // The user name travels in the query and the body stays empty, so a "&" or "+" in the name has
    // to be encoded.
    co_await NewHttpHelper::PostAsync(loginRoot() + QStringLiteral("/resend_login_verification_email?login=")
                                          + encoded(login),
                                      QString(), clientId, HttpContent{});
}

QCoro::Task<> Authentications::ResendSMSCode(QString captchaProof)
{
    co_await NewHttpHelper::PostAsync(loginRoot() + QStringLiteral("/twofactor/sms/new"), QString(), QString(),
                                      smsCodeForm(captchaProof));
}

QCoro::Task<std::optional<bool>> Authentications::ValidateToken(QString clientId)
{
    return Validate(clientId, true);
}

// Gives true when the service accepts the token, false when there is no readable token or the
// service answers 401, and nullopt when the question stays open, as with a lost connection or a
// status 500. Only the 401 can remove the token.
QCoro::Task<std::optional<bool>> Authentications::Validate(QString clientId, bool announceRemoval)
{
    if (!IsAuthed())
        co_return false;

    // The check may end long after it began (start-up does not wait for it): a refusal removes
    // only the token it checked, never one a sign-in stored meanwhile.
    const std::optional<QString> checked = GetAccessToken();
    bool rejected = false;
    try {
        co_await HttpTransport::Send(validationRequest(checked.value_or(QString()), clientId));
        co_return true;
    } catch (const Exceptions::TwitchException& refused) {
        rejected = refused.Status == 401;
    } catch (const std::exception&) {
        // No answer (offline, say) or a request that could not be made: the token may well be
        // good, so it stays.
    }
    if (!rejected)
        co_return std::nullopt;
    // If a sign-in replaced token A by B while A was being checked, the comparison fails and B
    // stays, with no event. The result is still false, as it speaks of A.
    if (IsAuthed() && GetAccessToken() == checked) {
        RemoveKey(auth_key);
        if (announceRemoval)
            RaiseAuthChanged(false);
    }
    co_return false;
}

// The result tells whether the service could be told: false when a step threw, true also when
// there was no token to revoke. The local token is removed in both cases.
QCoro::Task<bool> Authentications::SignOut(QString clientId)
{
    bool told = true;
    try {
        // A token the validation removes is announced below, with the sign-out, once.
        co_await Validate(clientId, false);
        // Read after the validation, which may just have removed a refused token; then there is
        // nothing left to revoke.
        const std::optional<QString> token = GetAccessToken();
        if (!clientId.isNull() && token) {
            co_await HttpHelper::PostAsync2(identityRoot() + QStringLiteral("/oauth2/revoke"), QString(), QString(),
                                            revokeForm(clientId, *token));
        }
    } catch (const std::exception&) {
        // A revoke that fails leaves the token valid at the service, but it is forgotten here.
        told = false;
    }
    // Comes last because the revoke needs the token. The event is raised even if no token was
    // stored.
    RemoveKey(auth_key);
    RaiseAuthChanged(false);
    co_return told;
}

// Enciphers before it writes, so a failure leaves an earlier token in place and raises no event.
// The event follows the write, so a listener that calls GetAccessToken finds the new token. The
// plain token is returned for the caller's own use.
QString Authentications::StoreToken(const QString& token)
{
    if (token.isEmpty())
        throw std::runtime_error("Cannot authenticate");
    const auto enciphered = Cipher::Encrypt(token, Corvane::Shared::TokenKey::Get(), true);
    if (!enciphered)
        throw std::runtime_error("The token cannot be stored.");
    SetValue(auth_key, *enciphered);
    RaiseAuthChanged(true);
    return token;
}

void Authentications::RaiseAuthChanged(bool authed)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        emit Events().AuthChanged(authed);
        return;
    }
    // Queued to the application object, the emission runs in its thread once the event loop gets
    // to it, after this method has returned.
    QMetaObject::invokeMethod(app, [authed] { emit Events().AuthChanged(authed); }, Qt::QueuedConnection);
}

} // namespace CorvaneApi::napis
