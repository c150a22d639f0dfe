#pragma once

#include "Json/Json.h"

#include <QString>

namespace CorvaneApi::Data {

// One message, by its id, is to be removed.
struct ClearMsg {
    QString MsgId;
};
CV_JSON_TABLE(ClearMsg, CV_FIELD(MsgId, "MsgId"))

} // namespace CorvaneApi::Data
