#pragma once

// Posting a change (a mutation) and checking that the service made it. The reply is read raw:
// the change is done when the reply carries no errors and every result under "data" is there
// with an empty "error" member. Anything else fails with GqlError, so a refused change never
// looks done.

#include "Json/Json.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace CorvaneApi::Gql {

// Fails unless the reply confirms the change (see above).
void RequireDone(const Json::Value& reply);

// The change in mode B1 (one operation in an array) or S (the operation alone).
QCoro::Task<> BatchChange(QString clientId, Json::Value operation);
QCoro::Task<> SingleChange(QString clientId, Json::Value operation);

} // namespace CorvaneApi::Gql
