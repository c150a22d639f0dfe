/*
 * Emits the reader and writer that the header declares extern, for the linker.
 */
#include "GplData/Data.h"

namespace CorvaneApi::Json {

template void Read(const Value&, GplData::Data&);
template void Write(Value&, const GplData::Data&);

} // namespace CorvaneApi::Json
