#pragma once

#include "Json/Json.h"

#include <QString>

namespace CorvaneApi::Napis::Models {

// A solved captcha, sent with the credential login that follows it.
struct Arkose {
    QString Token;
};
CV_JSON_TABLE(Arkose, CV_FIELD(Token, "token"))

} // namespace CorvaneApi::Napis::Models
