/*
 * Emits the code behind the header's extern templates; without it users fail to link.
 */
#include "GplData/CurrentUser.h"

namespace CorvaneApi::Json {

template void Read(const Value&, GplData::CurrentUser&);
template void Write(Value&, const GplData::CurrentUser&);

} // namespace CorvaneApi::Json
