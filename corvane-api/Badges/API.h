#pragma once

#include "Badges/BadgesResponse.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

// The service's chat badge sets. Both requests carry the client id and, when someone is signed
// in, the account token; a failure status fails the task with TwitchException, and every other
// failure reaches the caller as well. The badge texts are always asked for in "en-VN".
namespace CorvaneApi::Badges::v1::API {

QCoro::Task<std::shared_ptr<BadgesResponse>> GetGlobalBadges(QString client_id);

// `channel_id` goes into the address as one path segment; "", "." and ".." are refused with
// std::invalid_argument.
QCoro::Task<std::shared_ptr<BadgesResponse>> GetChannelBadges(QString channel_id, QString client_id);

} // namespace CorvaneApi::Badges::v1::API
