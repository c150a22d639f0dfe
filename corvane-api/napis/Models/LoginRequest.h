/*
 * Carries the fields of a credential login with their JSON keys.
 */
#pragma once

#include "Json/Json.h"
#include "napis/Models/Captcha.h"

#include <QString>

#include <memory>
#include <optional>

namespace CorvaneApi::napis::Models {

// A prepared credential login, posted as it stands by Authentications::Authenticate(request).
struct LoginRequest {
    QString Password;
    // The key and value record of this namespace, not the proof record in Napis::Models, which
    // differs only by a capital letter.
    std::shared_ptr<Models::Captcha> Captcha;
    // Optional, so that unset stays distinct from false.
    std::optional<bool> IncludeVerificationCode;
    std::optional<bool> Undelete_user;
    QString ClientId;
    QString Username;
};
CV_JSON_TABLE(LoginRequest, CV_FIELD(Password, "password"), CV_FIELD(Captcha, "captcha"),
              CV_FIELD(IncludeVerificationCode, "include_verification_code"),
              CV_FIELD(Undelete_user, "undelete_user"), CV_FIELD(ClientId, "client_id"),
              CV_FIELD(Username, "username"))

} // namespace CorvaneApi::napis::Models
