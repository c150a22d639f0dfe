#pragma once

#include "GplData/Models/Channel.h"
#include "Json/Json.h"

namespace CorvaneApi::GplData::Models {

struct ComunitySelf {
    bool IsModerator = false;
    QString Typename;
};
CV_JSON_TABLE(ComunitySelf, CV_FIELD(IsModerator, "isModerator"), CV_FIELD(Typename, "__typename"))

// The channel-points context of a channel.
struct CommunityNode {
    qint64 Id = 0;
    QString DisplayName;
    std::shared_ptr<Models::Channel> Channel;
    QString Typename;
    std::shared_ptr<ComunitySelf> Self;
};
CV_JSON_TABLE(CommunityNode, CV_FIELD(Id, "id"), CV_FIELD(DisplayName, "displayName"), CV_FIELD(Channel, "channel"),
              CV_FIELD(Typename, "__typename"), CV_FIELD(Self, "self"))

} // namespace CorvaneApi::GplData::Models

// Reading or writing a channel-points context instantiates the readers and writers of every record
// below it; that is done once, in CommunityNode.cpp, rather than in every file that reads one.
namespace CorvaneApi::Json {
extern template void Read(const Value&, GplData::Models::CommunityNode&);
extern template void Write(Value&, const GplData::Models::CommunityNode&);
} // namespace CorvaneApi::Json
