#pragma once

#include "Json/Json.h"

#include <QString>

namespace CorvaneApi::napis::Models {

// The service's permission to play a recorded video, and its signature.
struct VideoToken {
    QString token;
    QString sig;
};
CV_JSON_TABLE(VideoToken, CV_FIELD(token, "token"), CV_FIELD(sig, "sig"))

} // namespace CorvaneApi::napis::Models
