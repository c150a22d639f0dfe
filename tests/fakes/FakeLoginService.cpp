/*
 * Plays a credential login that can demand a captcha, an SMS code and an e-mail code, each
 * switched on through the shared State. A sign-in runs through the checks in a fixed order and
 * stops at the first that fails. No progress is kept between requests, so a client that answers
 * one demand has to send its earlier answers again. The captcha script and the sign-in check use
 * the same token constant, which lets a page that ran the script pass.
 */
#include "FakeLoginService.h"

#include "MultipartBody.h"

#include <QUrl>

#include <nlohmann/json.hpp>

namespace CorvaneFakes {

namespace {

using Json = nlohmann::ordered_json;

// A missing member and one of another type both give a null string, so a number sent as the
// password is refused like a wrong one.
QString textMember(const Json& body, const char* key)
{
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// An absent member counts as null, while an empty string counts as a given code: it leads to 3012
// or 3023, not to 3011 or 3022.
bool isNull(const Json& body, const char* key)
{
    const auto it = body.find(key);
    return it == body.end() || it->is_null();
}

} // namespace

FakeLoginService::FakeLoginService(FakeHttpServer& server)
{
    // Only the sign-in handler needs the State; the other three answer from the request and
    // constants alone.
    server.Route("POST", "/login", [state = state_](const RecordedRequest& r) { return SignIn(*state, r); });
    server.Route("POST", "/resend_login_verification_email", [](const RecordedRequest& r) { return ResendEmail(r); });
    server.Route("POST", "/twofactor/sms/new", [](const RecordedRequest& r) { return ResendSms(r); });
    server.Route("GET", "/captcha/api.js", [](const RecordedRequest&) { return CaptchaScript(); });
}

void FakeLoginService::RequireCaptcha(bool required)
{
    state_->captcha = required;
}

void FakeLoginService::RequireSmsCode(std::optional<QString> code)
{
    state_->smsCode = std::move(code);
}

void FakeLoginService::RequireEmailCode(std::optional<QString> code)
{
    state_->emailCode = std::move(code);
}

void FakeLoginService::QueueLoginAnswer(FakeResponse answer)
{
    state_->queued.append(std::move(answer));
}

FakeResponse FakeLoginService::Refusal(qint64 errorCode, const QString& error, const QString& extraKey,
                                       const QString& extraValue)
{
    Json body = {{"error", error.toStdString()},
                 {"error_code", errorCode},
                 {"error_description", error.toStdString()}};
    // The extra member is left out when its key is empty; otherwise it comes last, because
    // ordered_json keeps insertion order.
    if (!extraKey.isEmpty())
        body[extraKey.toStdString()] = extraValue.toStdString();
    return FakeResponse::Json(QByteArray::fromStdString(body.dump()), 400);
}

FakeResponse FakeLoginService::SignIn(State& state, const RecordedRequest& request)
{
    // Queued answers come before the body is parsed, so they are given even for a malformed
    // request and whatever steps are required.
    if (!state.queued.isEmpty())
        return state.queued.takeFirst();
    // With exceptions turned off, bad JSON gives a discarded value, which is_object() rejects
    // together with arrays and plain values.
    const Json body = Json::parse(request.body.toStdString(), nullptr, false);
    if (!body.is_object())
        return FakeResponse::Json(R"({"error":"Bad Request","status":400})", 400);

    const auto arkose = body.find("arkose");
    const bool solved = arkose != body.end() && arkose->is_object() && textMember(*arkose, "token") == CaptchaToken;
    if (state.captcha && !solved)
        return Refusal(1000, "Please complete the CAPTCHA correctly.", "captcha_proof", CaptchaProof);
    if (textMember(body, "username") != Login || textMember(body, "password") != Password)
        return Refusal(3001, "Incorrect username or password.");
    // With both codes required, SMS is settled first: a request with only the e-mail code gets
    // 3011, one with only the right SMS code gets 3022, and one with both right codes gets the
    // token.
    if (state.smsCode) {
        if (isNull(body, "authy_token"))
            return Refusal(3011, "Missing two factor authentication token.", "sms_proof", SmsProof);
        if (textMember(body, "authy_token") != *state.smsCode)
            return Refusal(3012, "Invalid two factor authentication token.");
    }
    if (state.emailCode) {
        if (isNull(body, "twitchguard_code"))
            return Refusal(3022, "Please enter the verification code.", "obscured_email", ObscuredEmail);
        if (textMember(body, "twitchguard_code") != *state.emailCode)
            return Refusal(3023, "Incorrect verification code.");
    }
    const Json token = {{"access_token", IssuedToken.toStdString()},
                        {"refresh_token", "fake-refresh-token"},
                        {"expires_in", 14400},
                        {"scope", {"user_read"}},
                        {"token_type", "bearer"},
                        {"redirect_path", "https://www.example.invalid/"}};
    return FakeResponse::Json(QByteArray::fromStdString(token.dump()));
}

FakeResponse FakeLoginService::ResendEmail(const RecordedRequest& request)
{
    if (request.query.queryItemValue("login", QUrl::FullyDecoded) != Login)
        return Refusal(3003, "User does not exist.");
    return FakeResponse::Text("", 204);
}

FakeResponse FakeLoginService::ResendSms(const RecordedRequest& request)
{
    // A missing "code" part reads as empty bytes and so gets 429 like a wrong proof.
    if (MultipartBody::Parse(request).value("code") != SmsProof.toUtf8())
        return FakeResponse::Json(R"({"error":"Too Many Requests","status":429})", 429);
    return FakeResponse::Text("", 204);
}

FakeResponse FakeLoginService::CaptchaScript()
{
    // The script tag is read at once because document.currentScript is null in later event
    // handlers. While the page is still loading, start waits for DOMContentLoaded, so that the
    // callback and the selected element can exist. Completion follows onShown by 50 ms, which
    // gives the page a moment with the challenge visible.
    const QByteArray script = R"JS(
(function () {
  var tag = document.currentScript;
  var callback = tag && tag.getAttribute('data-callback');
  function start() {
    window[callback]({
      setConfig: function (config) {
        var challenge = document.createElement('div');
        challenge.style.height = '%HEIGHT%px';
        document.querySelector(config.selector).appendChild(challenge);
        config.onShown();
        setTimeout(function () { config.onCompleted({ token: '%TOKEN%' }); }, 50);
      }
    });
  }
  if (document.readyState === 'loading')
    document.addEventListener('DOMContentLoaded', start);
  else
    start();
})();
)JS";
    // replace() edits in place, hence the copy of the const script. The height becomes "420px".
    return FakeResponse::Text(QByteArray(script)
                                  .replace("%HEIGHT%", QByteArray::number(ChallengeHeight))
                                  .replace("%TOKEN%", CaptchaToken.toUtf8()),
                              200, "application/javascript");
}

} // namespace CorvaneFakes
