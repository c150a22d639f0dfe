#pragma once

#include "Json/Json.h"

#include <QString>

// Two captcha records of the credential login that share a name in different namespaces.
namespace CorvaneApi::Napis::Models {

// The captcha proof of an earlier refused login, sent back with the next attempt.
struct Captcha {
    QString Proof;
};
CV_JSON_TABLE(Captcha, CV_FIELD(Proof, "proof"))

} // namespace CorvaneApi::Napis::Models

namespace CorvaneApi::napis::Models {

// The captcha member of a prepared LoginRequest.
struct Captcha {
    QString Key;
    QString Value;
};
CV_JSON_TABLE(Captcha, CV_FIELD(Key, "key"), CV_FIELD(Value, "value"))

} // namespace CorvaneApi::napis::Models
