#pragma once

#include "Json/Json.h"

namespace CorvaneApi::GplData {

// The viewer's access to a piece of content.
struct Self {
    bool CanWatch = false;
    bool IsRestricted = false;
    Json::Value RestrictionType;
    QString Typename;
};
CV_JSON_TABLE(Self, CV_FIELD(CanWatch, "canWatch"), CV_FIELD(IsRestricted, "isRestricted"),
              CV_FIELD(RestrictionType, "restrictionType"), CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::GplData
