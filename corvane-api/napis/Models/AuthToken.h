#pragma once

#include "Json/Json.h"

#include <QString>
#include <QUrl>

namespace CorvaneApi::napis::Models {

// The reply of a successful credential login; only AccessToken is kept.
struct AuthToken {
    QString AccessToken;
    QString RefreshToken;
    qint64 ExpiresIn = 0;
    Json::Value scope;
    QString TokenType;
    QUrl RedirectPath;
};
CV_JSON_TABLE(AuthToken, CV_FIELD(AccessToken, "access_token"), CV_FIELD(RefreshToken, "refresh_token"),
              CV_FIELD(ExpiresIn, "expires_in"), CV_FIELD(scope, "scope"), CV_FIELD(TokenType, "token_type"),
              CV_FIELD(RedirectPath, "redirect_path"))

} // namespace CorvaneApi::napis::Models
