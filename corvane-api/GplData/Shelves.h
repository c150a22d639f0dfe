#pragma once

#include "GplData/Content.h"
#include "Json/Json.h"

namespace CorvaneApi::GplData {

// A text token or a named object inside a shelf title.
struct LocalizedTitleTokenNode {
    QString Text;
    std::optional<bool> HasEmphasis;
    QString Location;
    QString Typename;
    std::optional<qint64> Id;
    QString Name;
    QString DisplayName;
};
CV_JSON_TABLE(LocalizedTitleTokenNode, CV_FIELD(Text, "text"), CV_FIELD(HasEmphasis, "hasEmphasis"),
              CV_FIELD(Location, "location"), CV_FIELD(Typename, "__typename"), CV_FIELD(Id, "id"),
              CV_FIELD(Name, "name"), CV_FIELD(DisplayName, "displayName"))

struct LocalizedTitleToken {
    std::shared_ptr<LocalizedTitleTokenNode> Node;
    QString Typename;
};
CV_JSON_TABLE(LocalizedTitleToken, CV_FIELD(Node, "node"), CV_FIELD(Typename, "__typename"))

// A shelf title made of tokens.
struct Title {
    QString Key;
    QString FallbackLocalizedTitle;
    QList<LocalizedTitleToken> LocalizedTitleTokens;
    Json::Value Context;
    QString Typename;
};
CV_JSON_TABLE(Title, CV_FIELD(Key, "key"), CV_FIELD(FallbackLocalizedTitle, "fallbackLocalizedTitle"),
              CV_FIELD(LocalizedTitleTokens, "localizedTitleTokens"), CV_FIELD(Context, "context"),
              CV_FIELD(Typename, "__typename"))

struct TrackingInfo {
    QString RowName;
    QString ReasonType;
    std::optional<qint64> ReasonTarget;
    QString ReasonTargetType;
    QString Typename;
};
CV_JSON_TABLE(TrackingInfo, CV_FIELD(RowName, "rowName"), CV_FIELD(ReasonType, "reasonType"),
              CV_FIELD(ReasonTarget, "reasonTarget"), CV_FIELD(ReasonTargetType, "reasonTargetType"),
              CV_FIELD(Typename, "__typename"))

// One shelf of the discover page.
struct DiscoverNode {
    QString Id;
    std::shared_ptr<GplData::Title> Title;
    std::shared_ptr<GplData::Content> Content;
    std::shared_ptr<GplData::TrackingInfo> TrackingInfo;
    QString Typename;
};
CV_JSON_TABLE(DiscoverNode, CV_FIELD(Id, "id"), CV_FIELD(Title, "title"), CV_FIELD(Content, "content"),
              CV_FIELD(TrackingInfo, "trackingInfo"), CV_FIELD(Typename, "__typename"))

struct ShelvesEdge {
    std::shared_ptr<DiscoverNode> Node;
    QString Typename;
};
CV_JSON_TABLE(ShelvesEdge, CV_FIELD(Node, "node"), CV_FIELD(Typename, "__typename"))

// The discover page's shelves.
struct Shelves {
    QList<ShelvesEdge> Edges;
    QString Typename;
};
CV_JSON_TABLE(Shelves, CV_FIELD(Edges, "edges"), CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::GplData
