#pragma once

// The enums of the search index's replies with their JSON texts. The reply records keep these
// values as strings; TagScopeEnum is also the scope argument of the tag search. MatchLevel fails
// on an unknown text or value ("Cannot unmarshal type MatchLevel" / "Cannot marshal type
// MatchLevel"); TagScopeEnum never fails: every other text reads as Unknown and every other
// value writes as "unknown".

#include "Json/Json.h"

namespace CorvaneApi::GplData {

enum class MatchLevel { None = 0 };
CV_JSON_ENUM(MatchLevel, "MatchLevel", CV_ENUM(MatchLevel::None, "none"))

enum class TagScopeEnum { ScopeCategory = 0, ScopeAll = 1, Unknown = 2 };
CV_JSON_ENUM_LENIENT(TagScopeEnum, "TagScopeEnum", TagScopeEnum::Unknown, "unknown",
                     CV_ENUM(TagScopeEnum::ScopeCategory, "SCOPE_CATEGORY"), CV_ENUM(TagScopeEnum::ScopeAll, "SCOPE_ALL"))

} // namespace CorvaneApi::GplData
