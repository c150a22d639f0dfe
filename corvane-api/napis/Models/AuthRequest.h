#pragma once

#include "Json/Json.h"
#include "napis/Models/Arkose.h"
#include "napis/Models/Captcha.h"

#include <QString>

#include <memory>
#include <optional>

namespace CorvaneApi::Napis::Models {

// One credential-login attempt. Every member is written, absent ones as null.
struct AuthRequest {
    QString Username;
    QString Password;
    QString ClientId;
    bool UndeleteUser = false;
    QString TwitchguardCode; // the e-mail code, null when none was typed
    std::shared_ptr<Models::Arkose> Arkose;
    std::shared_ptr<Models::Captcha> Captcha;
    QString AuthyToken; // the SMS code, null when none was typed
    std::optional<bool> RememberMe;
};
CV_JSON_TABLE(AuthRequest, CV_FIELD(Username, "username"), CV_FIELD(Password, "password"),
              CV_FIELD(ClientId, "client_id"), CV_FIELD(UndeleteUser, "undelete_user"),
              CV_FIELD(TwitchguardCode, "twitchguard_code"), CV_FIELD(Arkose, "arkose"),
              CV_FIELD(Captcha, "captcha"), CV_FIELD(AuthyToken, "authy_token"),
              CV_FIELD(RememberMe, "remember_me"))

} // namespace CorvaneApi::Napis::Models
