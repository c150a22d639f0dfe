#pragma once

#include "Json/Json.h"

#include <QString>

namespace CorvaneApi::napis::Models {

// The service's permission to play a live channel: `token` is JSON text of the playback rights
// (read it as GplData::Models::CToken), `sig` its signature.
struct ChannelToken {
    QString token;
    QString sig;
    bool mobile_restricted = false;
};
CV_JSON_TABLE(ChannelToken, CV_FIELD(token, "token"), CV_FIELD(sig, "sig"),
              CV_FIELD(mobile_restricted, "mobile_restricted"))

} // namespace CorvaneApi::napis::Models
