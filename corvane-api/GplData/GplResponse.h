#pragma once

#include "GplData/Data.h"
#include "Json/Json.h"

namespace CorvaneApi::GplData {

// The envelope of one GraphQL reply. Errors keeps the service's "errors" list as received (null
// when there is none), so that a refused request fails with the service's message.
struct GplResponse {
    std::shared_ptr<GplData::Data> Data; // null when the service answered with errors only
    std::shared_ptr<GplData::Extensions> Extensions;
    Json::Value Errors;
};
CV_JSON_TABLE(GplResponse, CV_FIELD(Data, "data"), CV_FIELD(Extensions, "extensions"), CV_FIELD(Errors, "errors"))

} // namespace CorvaneApi::GplData

// Reading or writing a reply instantiates the readers and writers of every record
// below it; that is done once, in GplResponse.cpp, rather than in every file that reads one.
namespace CorvaneApi::Json {
extern template void Read(const Value&, GplData::GplResponse&);
extern template void Write(Value&, const GplData::GplResponse&);
} // namespace CorvaneApi::Json
