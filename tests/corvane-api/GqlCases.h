#pragma once

// The table of GraphQL request cases: one file per case in tests/fixtures/gql-bodies/, run by
// one parameterised test (GqlCoreTest.cpp). A case names a registered call, its arguments, the
// replies the stand-in service gives, and what must come out:
//
//     {
//       "call": "GetTopTags",
//       "args": {"showTopTagsByCategory": false},
//       "replies": {"TopTags": "TopTags"},       // operation -> fixture name in tests/fixtures/gql/,
//                                                // or the reply itself as a JSON object
//       "indexReplies": {"tag": "index-tag"},    // search index name -> fixture or reply
//       "body": "[{\"extensions\":...}]",        // the exact request body text (an array of
//                                                // texts when the call makes several requests)
//       "target": "/1/indexes/*/queries?...",    // optional: the raw target of the last request
//       "result": [{"Id": "1", "Title": "x"}],   // optional: the call's result as JSON
//       "error": "The reply has no data"         // optional: the failure's message instead
//     }
//
// A call is registered next to the operation's tests, in any test file of this folder:
//
//     const GqlCases::Register topTags("GetTopTags", [](Json::Value args, QString clientId) -> GqlCases::Result {
//         co_return Json::ToJson(co_await Gql::GetTopTags(clientId, GqlCases::Arg<bool>(args, "showTopTagsByCategory")));
//     });
//
// Setting CORVANE_REWRITE_CASES=1 writes the actual body and result into the case files, for
// deliberate changes only; no committed test sets it.

#include "GplData/PagedResponse.h"
#include "Json/Json.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace CorvaneFakes {
class FakeGqlService;
}

namespace GqlCases {

using CorvaneApi::Json::Value;
using Result = QCoro::Task<Value>;
using Call = Result (*)(Value args, QString clientId);

std::map<std::string, Call>& Calls();

struct Register {
    Register(const char* name, Call call) { Calls()[name] = call; }
};

// The argument `name` of a case, read as T (a JSON null reads as an empty optional or a null
// text); a missing argument fails the case.
template <class T>
T Arg(const Value& args, const char* name)
{
    if (!args.is_object() || !args.contains(name))
        throw std::invalid_argument(std::string("the case has no argument ") + name);
    return CorvaneApi::Json::FromJson<T>(args.at(name));
}

// Gives the stand-in service the case's answers: "replies" (operation -> fixture name or reply)
// and "indexReplies" (search index -> fixture name or reply), each optional.
void AnswerReplies(CorvaneFakes::FakeGqlService& fake, const Value& testCase);

// What a case's call gave: its result, or the message of its failure.
struct Outcome {
    std::optional<Value> Result;
    std::optional<std::string> Error;
};

// Runs the registered call the case names ("call") with its "args" and waits for it; a name
// that no call is registered as throws.
Outcome RunCall(const Value& testCase, QString clientId);

// A page as {"Cursor": ..., "Data": [...]}.
template <class T>
Value PageJson(const CorvaneApi::GplData::PagedResponse<T>& page)
{
    Value out = Value::object();
    out["Cursor"] = CorvaneApi::Json::ToJson(page.Cursor);
    out["Data"] = CorvaneApi::Json::ToJson(page.Data);
    return out;
}

} // namespace GqlCases
