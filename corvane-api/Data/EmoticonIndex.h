#pragma once

#include "Json/Json.h"

#include <QtGlobal>

namespace CorvaneApi::Data {

// One place an emote takes in a message: its first and last UTF-16 code unit in the text,
// both inclusive.
struct EmoticonIndex {
    qint32 First = 0;
    qint32 Last = 0;

    friend bool operator==(const EmoticonIndex&, const EmoticonIndex&) = default;
};
CV_JSON_TABLE(EmoticonIndex, CV_FIELD(First, "First"), CV_FIELD(Last, "Last"))

} // namespace CorvaneApi::Data
