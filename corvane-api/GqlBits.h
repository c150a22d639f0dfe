#pragma once

#include "GplData/Models/CheerConfig.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

// The cheer configuration: the cheermotes with their tiers, colours and image addresses.
namespace CorvaneApi::Gql::Bits {

// The global configuration; null when the service has none.
QCoro::Task<std::shared_ptr<GplData::Models::CheerConfig>> GetBitsConfigContextGlobal(QString clientId);

// The configuration in the channel `channelLogin`; null when the service has none.
QCoro::Task<std::shared_ptr<GplData::Models::CheerConfig>> GetBitsConfigContextChannel(QString channelLogin,
                                                                                       QString clientId);

} // namespace CorvaneApi::Gql::Bits
