/*
 * Gathers an error's code, its texts and the proofs for a further attempt in one flat record.
 */
#pragma once

#include "Json/Json.h"

#include <QString>

namespace CorvaneApi::napis::Models {

// The error payload of the service's REST replies.
struct TwitchError {
    qint64 ErrorCode = 0;
    QString ErrorDescription;
    QString Error;
    // The counterpart of Proof in Napis::Models::Captcha, which goes back with the next login.
    QString CaptchaProof;
    QString SmsProof;
    QString ObscuredEmail;
};
CV_JSON_TABLE(TwitchError, CV_FIELD(ErrorCode, "error_code"), CV_FIELD(ErrorDescription, "error_description"),
              CV_FIELD(Error, "error"), CV_FIELD(CaptchaProof, "captcha_proof"), CV_FIELD(SmsProof, "sms_proof"),
              CV_FIELD(ObscuredEmail, "obscured_email"))

} // namespace CorvaneApi::napis::Models
