#include "Json/Json.h"

#include <gtest/gtest.h>

namespace Json = CorvaneApi::Json;

// The reply parser builds its own tree; it must give exactly the library's tree, member order
// and repeated keys included.
TEST(JsonParseText, GivesTheLibrarysTree)
{
    for (const char* text : {
             R"({"data":{"streams":{"edges":[{"node":{"id":"1","tags":[{"a":1},null,[]],"x":{}}},{"node":null}],"n":-3}}})",
             R"({"z":1,"a":2,"m":{"z":[1,[2,[3,{"k":"v"}]]],"a":true},"e":[],"o":{}})",
             R"({"a":1,"b":2,"a":{"c":3}})",
             R"({"u":18446744073709551615,"i":-9223372036854775808,"f":0.5,"s":"\u00e9\ud83d\ude00\n"})",
             R"([{"k":1,"k":2}])",
             R"("just text")",
             "42",
             "null",
         }) {
        const Json::Value ours = Json::ParseText(text);
        const Json::Value library = Json::Value::parse(text);
        EXPECT_EQ(ours, library) << text;
        EXPECT_EQ(ours.dump(), library.dump()) << text;
    }
}

TEST(JsonParseText, RepeatedKeyKeepsItsPlaceAndTakesTheLastValue)
{
    EXPECT_EQ(Json::Dump(Json::ParseText(R"({"a":1,"b":2,"a":3})")), R"({"a":3,"b":2})");
}

TEST(JsonParseText, MalformedTextIsAJsonError)
{
    for (const char* text : {"", "[1,", "{\"a\" 1}", "{} x", "1e999", "[\"\\ud800\"]"})
        EXPECT_THROW(Json::ParseText(text), Json::JsonError) << text;
}
