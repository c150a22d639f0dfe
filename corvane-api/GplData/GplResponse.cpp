/*
 * Supplies the single instantiation that the header's extern templates link against.
 */
#include "GplData/GplResponse.h"

namespace CorvaneApi::Json {

template void Read(const Value&, GplData::GplResponse&);
template void Write(Value&, const GplData::GplResponse&);

} // namespace CorvaneApi::Json
