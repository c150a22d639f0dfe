#pragma once

#include "Json/Json.h"

#include <QString>

namespace CorvaneApi::Napis::Models {

// A refused credential login as the service describes it; the sign-in reads the same reply as
// TwitchError instead.
struct AuthRes {
    QString Error;
    qint64 ErrorCode = 0;
    QString ErrorDescription;
    QString CaptchaProof;
    QString ObscuredEmail;
};
CV_JSON_TABLE(AuthRes, CV_FIELD(Error, "error"), CV_FIELD(ErrorCode, "error_code"),
              CV_FIELD(ErrorDescription, "error_description"), CV_FIELD(CaptchaProof, "captcha_proof"),
              CV_FIELD(ObscuredEmail, "obscured_email"))

} // namespace CorvaneApi::Napis::Models
