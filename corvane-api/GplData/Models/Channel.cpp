/*
 * Emits the channel reader and writer once, for other files to link.
 */
#include "GplData/Models/Channel.h"

namespace CorvaneApi::Json {

template void Read(const Value&, GplData::Models::Channel&);
template void Write(Value&, const GplData::Models::Channel&);

} // namespace CorvaneApi::Json
