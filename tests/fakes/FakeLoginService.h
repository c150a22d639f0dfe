#pragma once

#include "FakeHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace CorvaneFakes {

// The credential-login host on a FakeHttpServer, with one account that can ask for each extra
// step the real service asks for, and the captcha service's script.
//
// POST /login reads the JSON body and answers, in this order:
//   1000 (with a captcha proof) while a captcha is required and "arkose.token" is not the
//        token the captcha script hands out;
//   3001 "Incorrect username or password." for a wrong user name or password;
//   3011 (with an SMS proof) when an SMS code is required and "authy_token" is null, 3012 when
//        it is wrong;
//   3022 (with the masked e-mail address) when an e-mail code is required and
//        "twitchguard_code" is null, 3023 when it is wrong;
//   otherwise 200 with the issued token.
// Refusals are status 400 with {"error", "error_code", "error_description", ...}. Queued
// answers (QueueLoginAnswer) are given first, one per request.
// POST /resend_login_verification_email?login=<login> answers 204 for the account's login and
// 400 otherwise; POST /twofactor/sms/new answers 204 when its form part "code" holds the SMS
// proof and 429 otherwise.
// GET /captcha/api.js is a stand-in of the captcha service's script: it calls the page's
// callback (the script tag's data-callback) with an enforcement object whose setConfig puts a
// challenge of ChallengeHeight pixels into the selected element, calls onShown and then
// onCompleted with CaptchaToken.
class FakeLoginService {
public:
    static inline const QString Login = QStringLiteral("viewer");
    static inline const QString Password = QStringLiteral("correct horse");
    static inline const QString IssuedToken = QStringLiteral("fake-login-token-0002");
    static inline const QString CaptchaToken = QStringLiteral("fake-captcha-token");
    static inline const QString CaptchaProof = QStringLiteral("fake-captcha-proof");
    static inline const QString SmsProof = QStringLiteral("fake-sms-proof");
    static inline const QString ObscuredEmail = QStringLiteral("v*****@e******.com");
    static constexpr int ChallengeHeight = 420;

    explicit FakeLoginService(FakeHttpServer& server);

    void RequireCaptcha(bool required);
    void RequireSmsCode(std::optional<QString> code);
    void RequireEmailCode(std::optional<QString> code);
    void QueueLoginAnswer(FakeResponse answer);

    // A refusal as the service words it.
    static FakeResponse Refusal(qint64 errorCode, const QString& error, const QString& extraKey = QString(),
                                const QString& extraValue = QString());

private:
    struct State {
        bool captcha = false;
        std::optional<QString> smsCode;
        std::optional<QString> emailCode;
        QList<FakeResponse> queued;
    };

    static FakeResponse SignIn(State& state, const RecordedRequest& request);
    static FakeResponse ResendEmail(const RecordedRequest& request);
    static FakeResponse ResendSms(const RecordedRequest& request);
    static FakeResponse CaptchaScript();

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace CorvaneFakes
