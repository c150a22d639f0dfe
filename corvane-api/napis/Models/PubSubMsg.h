#pragma once

#include "Json/Json.h"

#include <QString>

#include <memory>

namespace CorvaneApi::napis::Models {

// The payload of a received frame: the full topic name and the event. The service sends the
// event as JSON-encoded text, which the owner of the topic parses again into its record.
struct PubSubData {
    QString topic;
    Json::Value message;
};
CV_JSON_TABLE(PubSubData, CV_FIELD(topic, "topic"), CV_FIELD(message, "message"))

// One received publish-subscribe frame ("PONG", "RESPONSE", "MESSAGE", "RECONNECT", ...).
struct PubSubMsg {
    QString type;
    std::shared_ptr<PubSubData> data;
};
CV_JSON_TABLE(PubSubMsg, CV_FIELD(type, "type"), CV_FIELD(data, "data"))

} // namespace CorvaneApi::napis::Models
