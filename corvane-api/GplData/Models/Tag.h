#pragma once

#include "Json/Json.h"

namespace CorvaneApi::GplData::Models {

struct Tag {
    QString Id;
    bool IsLanguageTag = false;
    QString LocalizedName;
    QString TagName;
    QString Typename;
    QString Scope;
};
CV_JSON_TABLE(Tag, CV_FIELD(Id, "id"), CV_FIELD(IsLanguageTag, "isLanguageTag"), CV_FIELD(LocalizedName, "localizedName"),
              CV_FIELD(TagName, "tagName"), CV_FIELD(Typename, "__typename"), CV_FIELD(Scope, "scope"))

} // namespace CorvaneApi::GplData::Models
