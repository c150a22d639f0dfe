/*
 * Checks the reply parser against the JSON library and pins the places where it sets its own
 * rules. On ordinary text both must build the same tree. Beyond that, numbers too large for a
 * double become null, and nesting deeper than 256 levels is an error.
 */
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
        // Equality treats 1 and 1.0 as the same number, but their dumps differ, so this check also
        // pins the kind of each number.
        EXPECT_EQ(ours.dump(), library.dump()) << text;
    }
}

TEST(JsonParseText, RepeatedKeyKeepsItsPlaceAndTakesTheLastValue)
{
    EXPECT_EQ(Json::Dump(Json::ParseText(R"({"a":1,"b":2,"a":3})")), R"({"a":3,"b":2})");
}

TEST(JsonParseText, MalformedTextIsAJsonError)
{
    // "1e999x" shows that the leniency for huge numbers does not excuse the stray letter after
    // one, and the last text holds half of a surrogate pair.
    for (const char* text : {"", "[1,", "{\"a\" 1}", "{} x", "1e999x", "[\"\\ud800\"]"})
        EXPECT_THROW(Json::ParseText(text), Json::JsonError) << text;
}

// A number too large for a double is one odd member: it reads as null, the rest as sent.
TEST(JsonParseText, ANumberTooLargeForADoubleReadsAsNull)
{
    // Digits inside the string "s" must stay as they are, even after an escaped quote. 1e-400 is
    // too small rather than too large, so it becomes 0.0 and not null.
    EXPECT_EQ(Json::Dump(Json::ParseText(R"({"a":1e400,"b":[-2E+999,3],"s":"1e400 \" 9e999","t":1e-400,"u":12})")),
              R"({"a":null,"b":[null,3],"s":"1e400 \" 9e999","t":0.0,"u":12})");
    EXPECT_TRUE(Json::ParseText("1e999").is_null());
}

TEST(JsonParseText, NestingFarDeeperThanAnyReplyIsAJsonError)
{
    // 257 is one level past the limit, while 100000 is deep enough to endanger the stack of a
    // parser that recurses without a limit.
    for (const size_t depth : {size_t(257), size_t(100000)}) {
        const std::string text = std::string(depth, '[') + std::string(depth, ']');
        EXPECT_THROW(Json::ParseText(text), Json::JsonError) << depth;
        const std::string objects = [depth] {
            std::string s;
            for (size_t i = 0; i < depth; ++i)
                s += R"({"self":)";
            s += "null";
            return s + std::string(depth, '}');
        }();
        EXPECT_THROW(Json::ParseText(objects), Json::JsonError) << depth;
    }
    // Exactly 256 levels must still parse, which fixes the limit from the other side.
    const std::string deepest = std::string(256, '[') + std::string(256, ']');
    EXPECT_EQ(Json::ParseText(deepest).dump(), deepest);
}

TEST(JsonParseText, AnObjectWithVeryManyKeysKeepsItsOrderAndItsRepeatedKeys)
{
    // The final "k0" repeats the first key, so the size stays 200000 and only its value changes.
    // Searching all earlier keys for each new one would cost about 20 billion comparisons here.
    std::string text = "{";
    for (int i = 0; i < 200000; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += R"("k0":"last"})";
    const Json::Value value = Json::ParseText(text);
    ASSERT_EQ(value.size(), 200000u);
    EXPECT_EQ(value.begin().key(), "k0");
    EXPECT_EQ(value["k0"], "last");
    EXPECT_EQ((--value.end()).key(), "k199999");
    EXPECT_EQ(value["k123456"], 123456);
}
