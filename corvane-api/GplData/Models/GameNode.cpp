/*
 * Emits the category node's JSON reader and writer, which other files only declare.
 */
#include "GplData/Models/GameNode.h"

namespace CorvaneApi::Json {

// The signature must match the header's extern declaration exactly.
template void Read(const Value&, GplData::Models::GameNode&);
template void Write(Value&, const GplData::Models::GameNode&);

} // namespace CorvaneApi::Json
