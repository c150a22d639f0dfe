#pragma once

#include "Json/Json.h"

#include <QString>

namespace CorvaneApi::Data {

// A stream tag as the tag filter offers it.
struct MTag {
    QString Id;
    QString Title;
};
CV_JSON_TABLE(MTag, CV_FIELD(Id, "Id"), CV_FIELD(Title, "Title"))

} // namespace CorvaneApi::Data
