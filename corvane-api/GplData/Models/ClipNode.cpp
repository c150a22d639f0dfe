/*
 * Emits the clip node's JSON reader and writer, which other files only declare.
 */
#include "GplData/Models/ClipNode.h"

namespace CorvaneApi::Json {

// Relies on the field table in the header being visible here.
template void Read(const Value&, GplData::Models::ClipNode&);
template void Write(Value&, const GplData::Models::ClipNode&);

} // namespace CorvaneApi::Json
