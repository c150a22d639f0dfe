#pragma once

#include "Data/Clip.h"
#include "Data/Game.h"
#include "Data/TwitchStream.h"
#include "Data/Video.h"
#include "Json/Json.h"

#include <memory>

// The mappings from reply nodes to the view records that lists and pages show. Each takes the
// node as the JSON object it came in, because some rules depend on whether a list member was
// sent at all. A node that lacks a member its mapping needs, or that does not read, throws
// Json::JsonError.
namespace CorvaneApi::Data::NodeMapping {

std::shared_ptr<TwitchStream> ToTwitchStream(const Json::Value& node);
std::shared_ptr<Video> ToVideo(const Json::Value& node);
std::shared_ptr<Clip> ToClip(const Json::Value& node);
std::shared_ptr<Game> ToGame(const Json::Value& node);

} // namespace CorvaneApi::Data::NodeMapping
