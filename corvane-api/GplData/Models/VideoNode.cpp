#include "GplData/Models/VideoNode.h"

namespace CorvaneApi::Json {

template void Read(const Value&, GplData::Models::VideoNode&);
template void Write(Value&, const GplData::Models::VideoNode&);

} // namespace CorvaneApi::Json
