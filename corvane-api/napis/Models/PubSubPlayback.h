#pragma once

#include "Json/Json.h"

#include <QString>

namespace CorvaneApi::napis::Models {

// A video-playback event of a channel, such as its viewer count.
struct PubSubPlayback {
    QString Type;
    double ServerTime = 0; // seconds
    qint64 Viewers = 0;
};
CV_JSON_TABLE(PubSubPlayback, CV_FIELD(Type, "type"), CV_FIELD(ServerTime, "server_time"),
              CV_FIELD(Viewers, "viewers"))

} // namespace CorvaneApi::napis::Models
