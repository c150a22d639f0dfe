/*
 * Checks how JSON text maps onto C++ structs and enums, and back. The model types declare their
 * members in tables through macros; Parse and FromJson read by those tables, while Serialize and
 * ToJson write by them. The tests cover conversions, nulls, refused values, GUIDs, strict and
 * lenient enums, output order, escaping and independence from the locale.
 */
#include "Json/Json.h"

#include <QLocale>
#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

namespace JsonTestModels {

enum class State { Published = 0 };
// This enum is strict: text or a value outside the table raises JsonError in either direction.
CV_JSON_ENUM(State, "State", CV_ENUM(State::Published, "published"))

enum class Scope { Category = 0, All = 1, Unknown = 2 };
// The lenient form names a fallback, so unlisted text and null read as Scope::Unknown and an
// unlisted value is written as "unknown" instead of raising an error.
CV_JSON_ENUM_LENIENT(Scope, "Scope", Scope::Unknown, "unknown", CV_ENUM(Scope::Category, "SCOPE_CATEGORY"),
                     CV_ENUM(Scope::All, "SCOPE_ALL"))

struct Base {
    QString Id;
    QString Typename;
};
CV_JSON_TABLE(Base, CV_FIELD(Id, "id"), CV_FIELD(Typename, "__typename"))

struct Item : Base {
    qint32 Count = 0;
    qint64 Big = 0;
    std::optional<qint64> Maybe;
    double Ratio = 0;
    bool Flag = false;
    QDateTime At;
    QUrl Link;
    CorvaneApi::Json::Value Raw;
    QList<QString> Tags;
    QMap<QString, qint32> Scales;
    // An Item cannot hold another Item by value, so the nested one sits behind a pointer, which is
    // empty when the JSON has null.
    std::shared_ptr<Item> Child;
    std::optional<State> Status;
};
// The base's members are written before these, in table order, so moving an entry changes the
// serialized text that WritesEveryMemberInTableOrder expects.
CV_JSON_TABLE_DERIVED(Item, Base, CV_FIELD(Count, "count"), CV_FIELD(Big, "big"), CV_FIELD(Maybe, "maybe"),
                      CV_FIELD(Ratio, "ratio"), CV_FIELD(Flag, "flag"), CV_FIELD(At, "at"),
                      CV_FIELD(Link, "link"), CV_FIELD(Raw, "raw"), CV_FIELD(Tags, "tags"),
                      CV_FIELD(Scales, "scales"), CV_FIELD(Child, "child"), CV_FIELD(Status, "status"))

} // namespace JsonTestModels

namespace Json = CorvaneApi::Json;
using namespace JsonTestModels;

TEST(JsonReader, ReadsEveryKindAndIgnoresUnknownKeys)
{
    // The value of "big" is 2^53 + 1, which a double cannot hold, so a detour through floating
    // point would give ...992. "count" and "ratio" arrive as quoted numbers and must still
    // convert.
    const auto item = Json::Parse<Item>(R"({"id":"7","__typename":"Thing","count":"12","big":9007199254740993,
        "maybe":null,"ratio":"0.5","flag":true,"at":"2021-03-04T05:06:07.123456Z","link":"/rel/path",
        "raw":{"b":1,"a":[2]},"tags":["x",null],"scales":{"1.5":3},"child":{"id":"8","count":1},
        "status":"published","extra":{"deep":[1,2,3]}})");
    EXPECT_EQ(item.Id, "7");
    EXPECT_EQ(item.Typename, "Thing");
    EXPECT_EQ(item.Count, 12);
    EXPECT_EQ(item.Big, 9007199254740993LL);
    EXPECT_FALSE(item.Maybe.has_value());
    EXPECT_DOUBLE_EQ(item.Ratio, 0.5);
    EXPECT_TRUE(item.Flag);
    // QTime holds milliseconds, so .123456 is cut to 123.
    EXPECT_EQ(item.At, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 123), QTimeZone::utc()));
    EXPECT_EQ(item.Link.toString(), "/rel/path");
    EXPECT_EQ(item.Raw.dump(), R"({"b":1,"a":[2]})");
    ASSERT_EQ(item.Tags.size(), 2);
    // A null in a list keeps its place as a null string, so the positions of later items do not
    // shift.
    EXPECT_TRUE(item.Tags[1].isNull());
    EXPECT_EQ(item.Scales.value("1.5"), 3);
    ASSERT_TRUE(item.Child);
    EXPECT_EQ(item.Child->Id, "8");
    EXPECT_EQ(item.Status, State::Published);
}

TEST(JsonReader, NullGivesDefaultsAndEmpties)
{
    const auto item = Json::Parse<Item>(
        R"({"id":null,"count":null,"big":null,"ratio":null,"flag":null,"at":null,"tags":null,"child":null,"status":null})");
    EXPECT_TRUE(item.Id.isNull());
    EXPECT_EQ(item.Count, 0);
    EXPECT_FALSE(item.At.isValid());
    EXPECT_TRUE(item.Tags.isEmpty());
    EXPECT_FALSE(item.Child);
    EXPECT_FALSE(item.Status.has_value());
}

TEST(JsonReader, NonConvertingValuesFailTheRead)
{
    // 4294967296 is 2^32 and does not fit the 32-bit Count, so it must fail rather than wrap round
    // to 0. Likewise 1.5 must not be cut to 1.
    for (const char* text : {R"({"count":"abc"})", R"({"count":1.5})", R"({"count":4294967296})",
                             R"({"at":"yesterday"})", R"({"tags":{}})", R"({"child":[1]})", "[1", "{\"id\":{}}"}) {
        EXPECT_THROW(Json::Parse<Item>(text), Json::JsonError) << text;
    }
}

TEST(JsonReader, GuidsReadFromTheirTextAndWriteInTheServiceForm)
{
    const QUuid id("{0b9cbb56-1c6f-4d2a-9e34-5b4c6a1f2e77}");
    // Letter case and surrounding braces do not matter when reading, but the written form is lower
    // case without braces.
    EXPECT_EQ(Json::FromJson<QUuid>(Json::Value("0B9CBB56-1C6F-4D2A-9E34-5B4C6A1F2E77")), id);
    EXPECT_EQ(Json::FromJson<QUuid>(Json::Value("{0b9cbb56-1c6f-4d2a-9e34-5b4c6a1f2e77}")), id);
    EXPECT_TRUE(Json::FromJson<QUuid>(Json::Value("00000000-0000-0000-0000-000000000000")).isNull());
    EXPECT_TRUE(Json::FromJson<QUuid>(Json::Value(nullptr)).isNull());
    EXPECT_EQ(Json::Dump(Json::ToJson(id)), R"("0b9cbb56-1c6f-4d2a-9e34-5b4c6a1f2e77")");
    EXPECT_EQ(Json::Dump(Json::ToJson(QUuid())), R"("00000000-0000-0000-0000-000000000000")");
    // Null reads as the null GUID, yet empty text is an error, so a blank value is not mistaken
    // for a missing one.
    for (const Json::Value& bad : {Json::Value("not-a-guid"), Json::Value(""), Json::Value(12), Json::Value::object()})
        EXPECT_THROW(Json::FromJson<QUuid>(bad), Json::JsonError) << bad.dump();
}

TEST(JsonEnums, FixedMessagesAndLenientFallback)
{
    try {
        Json::FromJson<State>(Json::Value("Published"));
        FAIL() << "letter case must count";
    } catch (const Json::JsonError& e) {
        EXPECT_STREQ(e.what(), "Cannot unmarshal type State");
    }
    EXPECT_THROW(Json::FromJson<State>(Json::Value(0)), Json::JsonError);
    try {
        // 7 is not in the table for State; the cast makes a value that has no text to write.
        Json::ToJson(static_cast<State>(7));
        FAIL() << "an unknown value must not be written";
    } catch (const Json::JsonError& e) {
        EXPECT_STREQ(e.what(), "Cannot marshal type State");
    }
    // Matching is by exact letter case here too, but a mismatch falls back to Unknown instead of
    // throwing.
    EXPECT_EQ(Json::FromJson<Scope>(Json::Value("scope_all")), Scope::Unknown);
    EXPECT_EQ(Json::FromJson<Scope>(Json::Value("SCOPE_ALL")), Scope::All);
    EXPECT_EQ(Json::FromJson<Scope>(Json::Value(nullptr)), Scope::Unknown);
    EXPECT_EQ(Json::ToJson(static_cast<Scope>(9)).get<std::string>(), "unknown");
}

TEST(JsonWriter, WritesEveryMemberInTableOrder)
{
    Item item;
    item.Id = "1";
    item.Count = 2;
    item.Tags = {"a"};
    // Unset members are written, not left out: a null string becomes null, an invalid date becomes
    // the first instant of year 1, and a whole double keeps its ".0".
    EXPECT_EQ(Json::Serialize(item),
              R"({"id":"1","__typename":null,"count":2,"big":0,"maybe":null,"ratio":0.0,"flag":false,)"
              R"("at":"0001-01-01T00:00:00+00:00","link":null,"raw":null,"tags":["a"],"scales":{},"child":null,"status":null})");
}

TEST(JsonWriter, EscapesLikeTheService)
{
    // The bytes C2 85, E2 80 A8 and E2 80 A9 are U+0085, U+2028 and U+2029, which must come out
    // escaped, while é and the emoji pass through as UTF-8.
    Json::Value j = {{"q", "a\"b\\c\n\t\x01\xC2\x85\xE2\x80\xA8\xE2\x80\xA9 é 😀"}};
    EXPECT_EQ(Json::Dump(j), "{\"q\":\"a\\\"b\\\\c\\n\\t\\u0001\\u0085\\u2028\\u2029 é 😀\"}");
}

TEST(JsonReader, NumbersIgnoreTheUserLocale)
{
    // German writes 2,25 with a comma, so number code that follows either Qt's or the C library's
    // locale would misread "2.25" or print a comma.
    QLocale::setDefault(QLocale(QLocale::German));
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const auto item = Json::Parse<Item>(R"({"ratio":"2.25"})");
    EXPECT_DOUBLE_EQ(item.Ratio, 2.25);
    EXPECT_EQ(Json::Dump(Json::Value(2.25)), "2.25");
    // Both locales belong to the whole process, so they are put back for the tests that run
    // afterwards.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}
