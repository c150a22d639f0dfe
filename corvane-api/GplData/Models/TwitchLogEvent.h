#pragma once

#include "GplData/Models/Properties.h"
#include "Json/Json.h"

#include <QString>

namespace CorvaneApi::GplData::Models {

// One analytics event: its name ("minute-watched") and its properties.
struct TwitchLogEvent {
    QString Event;
    Models::Properties Properties;
};
CV_JSON_TABLE(TwitchLogEvent, CV_FIELD(Event, "event"), CV_FIELD(Properties, "properties"))

} // namespace CorvaneApi::GplData::Models
