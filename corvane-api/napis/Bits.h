#pragma once

#include "napis/Models/BitActions.h"
#include "napis/Models/BitsBalance.h"

#include <QString>

#include <qcoro/qcorotask.h>

// The viewer's bits and a channel's cheer actions, read over the v5 interface with the stored
// token. A reply outside 200 to 299 raises TwitchException, an unreadable body the JSON layer's
// error; a non-numeric id is refused with std::invalid_argument before any request.
namespace CorvaneApi::napis::Bits {

// The address formats; {0} is the id.
QString balance_url(); // the REST root followed by "/v5/users/{0}/bits/balance"
QString actions_url(); // the REST root followed by "/v5/bits/actions?channel_id={0}"

QCoro::Task<Models::BitsBalance> GetBalace(QString user_id, QString client_id);
QCoro::Task<Models::BitActions> GetActions(QString channel_id, QString client_id);

} // namespace CorvaneApi::napis::Bits
