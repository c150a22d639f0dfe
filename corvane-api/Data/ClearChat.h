#pragma once

#include "Json/Json.h"

#include <QString>

namespace CorvaneApi::Data {

// A user's messages are to be removed; `UserId` is empty when the whole chat is cleared.
struct ClearChat {
    QString UserId;
};
CV_JSON_TABLE(ClearChat, CV_FIELD(UserId, "UserId"))

} // namespace CorvaneApi::Data
