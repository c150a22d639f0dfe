/*
 * Emits the JSON reader and writer for channel-points contexts, so other files can link to them.
 */
#include "GplData/Models/CommunityNode.h"

namespace CorvaneApi::Json {

template void Read(const Value&, GplData::Models::CommunityNode&);
template void Write(Value&, const GplData::Models::CommunityNode&);

} // namespace CorvaneApi::Json
