#include "GplData/Models/UserNode.h"

namespace CorvaneApi::Json {

template void Read(const Value&, GplData::Models::UserNode&);
template void Write(Value&, const GplData::Models::UserNode&);

} // namespace CorvaneApi::Json
