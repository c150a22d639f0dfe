#pragma once

#include "GplData/Content.h"
#include "GplData/FollowedLiveUsers.h"
#include "Json/Json.h"

namespace CorvaneApi::GplData {

// The part of the suggested text that matches what was typed.
struct MatchingCharacters {
    qint64 Start = 0;
    qint64 End = 0;
    QString Typename;
};
CV_JSON_TABLE(MatchingCharacters, CV_FIELD(Start, "start"), CV_FIELD(End, "end"), CV_FIELD(Typename, "__typename"))

// One search-box suggestion: a text, and the channel or category it names, if any.
struct SearchSuggestionNode {
    std::shared_ptr<GplData::Content> Content;
    std::shared_ptr<GplData::MatchingCharacters> MatchingCharacters;
    QString Id;
    QString Text;
    QString Typename;
};
CV_JSON_TABLE(SearchSuggestionNode, CV_FIELD(Content, "content"), CV_FIELD(MatchingCharacters, "matchingCharacters"),
              CV_FIELD(Id, "id"), CV_FIELD(Text, "text"), CV_FIELD(Typename, "__typename"))

struct Tracking {
    QString ModelTrackingId;
    QUuid ResponseId;
    QString Typename;
};
CV_JSON_TABLE(Tracking, CV_FIELD(ModelTrackingId, "modelTrackingID"), CV_FIELD(ResponseId, "responseID"),
              CV_FIELD(Typename, "__typename"))

// The search-box suggestions; each edge's node is a "SearchSuggestion" object.
struct SearchSuggestions {
    QList<Edge> Edges;
    std::shared_ptr<GplData::Tracking> Tracking;
    QString Typename;
};
CV_JSON_TABLE(SearchSuggestions, CV_FIELD(Edges, "edges"), CV_FIELD(Tracking, "tracking"),
              CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::GplData
