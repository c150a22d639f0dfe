#include "GqlCases.h"

#include "FakeGqlService.h"
#include "TestEnvironment.h"

namespace GqlCases {

std::map<std::string, Call>& Calls()
{
    // Built on first use, so a Register object in another test file can insert during its own
    // static initialisation, whichever file is initialised first.
    static std::map<std::string, Call> calls;
    return calls;
}

void AnswerReplies(CorvaneFakes::FakeGqlService& fake, const Value& testCase)
{
    const Value replies = testCase.value("replies", Value::object());
    for (const auto& [operation, reply] : replies.items()) {
        if (reply.is_string())
            fake.AnswerFixture(QString::fromStdString(operation), QString::fromStdString(reply.get<std::string>()));
        else
            fake.AnswerJson(QString::fromStdString(operation), reply);
    }
    const Value indexReplies = testCase.value("indexReplies", Value::object());
    for (const auto& [index, reply] : indexReplies.items()) {
        if (reply.is_string())
            fake.AnswerIndexFixture(QString::fromStdString(index), QString::fromStdString(reply.get<std::string>()));
        else
            fake.AnswerIndexJson(QString::fromStdString(index), reply);
    }
}

Outcome RunCall(const Value& testCase, QString clientId)
{
    const std::string name = testCase.at("call").get<std::string>();
    const auto call = Calls().find(name);
    if (call == Calls().end())
        throw std::invalid_argument("no call is registered as " + name);
    Outcome outcome;
    try {
        outcome.Result = CorvaneTest::Run(call->second(testCase.value("args", Value::object()), std::move(clientId)));
    } catch (const std::exception& e) {
        // A missing argument, thrown by Arg inside the coroutine, also ends up here as the
        // outcome's error. An unknown name is thrown above, outside the try, and reaches the test.
        outcome.Error = e.what();
    }
    return outcome;
}

} // namespace GqlCases
