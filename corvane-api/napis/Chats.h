#pragma once

#include "napis/Models/ChatProperties.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace CorvaneApi::napis::Chats {

// "/chat/{0}/properties" below the v5 root; {0} is the channel id.
extern const QString property_ep;

// The channel's chat properties, read with the stored token; nullopt on any failure.
QCoro::Task<std::optional<Models::ChatProperties>> GetChatProperties(QString channel_id, QString client_id);

} // namespace CorvaneApi::napis::Chats
