/*
 * Registers the calls that set or read the user's status, so that test cases can run them by name.
 * Arguments come from the case as plain JSON; a call's answer is returned as JSON, or as "done"
 * where it gives none.
 */
#include "GqlCases.h"

#include "GqlStatus.h"

using namespace CorvaneApi;
using GqlCases::Arg;
using Json::Value;

namespace {

const GqlCases::Register setSessionStatus("Status.SetSessionStatus", [](Value args, QString clientId) -> GqlCases::Result {
    // The case gives the status as a number, which is cast straight to the enum, so it must match
    // the enum's values. The activity may be left empty.
    const auto interval = co_await Gql::Status::SetSessionStatus(
        Arg<QString>(args, "sessionId"), static_cast<SessionStatus>(Arg<qint32>(args, "status")), clientId,
        Arg<std::optional<Data::Activity>>(args, "activity"));
    co_return Json::ToJson(interval);
});

const GqlCases::Register setShareActivity("Status.SetShareActivity", [](Value args, QString clientId) -> GqlCases::Result {
    co_await Gql::Status::SetShareActivity(Arg<bool>(args, "isShare"), clientId);
    co_return Value("done");
});

const GqlCases::Register setOnlineStatus("Status.SetOnlineStatus", [](Value args, QString clientId) -> GqlCases::Result {
    co_await Gql::Status::SetOnlineStatus(Arg<bool>(args, "isOnline"), clientId);
    co_return Value("done");
});

const GqlCases::Register getStatus("Status.GetStatus", [](Value, QString clientId) -> GqlCases::Result {
    const auto user = co_await Gql::Status::GetStatus(clientId);
    // No user gives JSON null, and this check must come before the members are read.
    if (!user)
        co_return Value();
    // Both flags test Settings first, so a user without settings reports false for each instead of
    // dereferencing null.
    co_return Value{{"Id", user->Id},
                    {"Availability", user->Availability.toStdString()},
                    {"IsVisible", user->Settings && user->Settings->IsVisible()},
                    {"IsSharingActivity", user->Settings && user->Settings->IsSharingActivity}};
});

} // namespace
