/*
 * Posts a mutation, alone or as a one-element array, and returns normally only once the raw reply
 * has passed RequireDone; otherwise the awaiting caller gets an exception.
 */
#include "GqlChange.h"

#include "Gql.h"

namespace CorvaneApi::Gql {

void RequireDone(const Json::Value& reply)
{
    if (!reply.is_object())
        throw GqlError("The service's reply is not an object");
    if (const auto errors = reply.find("errors"); errors != reply.end()) {
        if (const auto message = ServiceError(*errors))
            throw GqlError(message->toStdString());
    }
    const auto data = reply.find("data");
    // Empty data must be refused here: the loop below would run zero times and the change would
    // pass as done.
    if (data == reply.end() || !data->is_object() || data->empty())
        throw GqlError("The reply confirms no change");
    // The result members are named after the change; each must be there and carry no error.
    for (const auto& [member, result] : data->items())
        RequireChange(reply, member.c_str());
}

QCoro::Task<> BatchChange(QString clientId, Json::Value operation)
{
    const auto replies = co_await Batch<Json::Value>(std::move(clientId), std::move(operation));
    // One operation was sent, so checking the first reply is enough.
    RequireDone(FirstReply(replies));
}

QCoro::Task<> SingleChange(QString clientId, Json::Value operation)
{
    const auto reply = co_await Single<Json::Value>(std::move(clientId), std::move(operation));
    RequireDone(reply);
}

} // namespace CorvaneApi::Gql
