#pragma once

#include "Json/Json.h"

namespace CorvaneApi::GplData::Models {

// The base of the five typed reply nodes (user, stream, video, category, clip). It is
// polymorphic so that a holder of a node of unknown kind can ask for the kind it expects.
struct RootNode {
    RootNode() = default;
    RootNode(const RootNode&) = default;
    RootNode(RootNode&&) = default;
    RootNode& operator=(const RootNode&) = default;
    RootNode& operator=(RootNode&&) = default;
    virtual ~RootNode() = default;

    QString Id;
    QString Typename;
};
CV_JSON_TABLE(RootNode, CV_FIELD(Id, "id"), CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::GplData::Models
