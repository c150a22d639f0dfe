#pragma once

#include "Emotes/BttvEmotesRes.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

// The first independent emote service. Its replies are read whatever their status: an error
// reply that is JSON reads as a record with only the members it carries.
namespace CorvaneApi::Emotes::BttvAPI {

// The emotes every channel has. A network failure or a reply that is not JSON fails the task.
QCoro::Task<std::shared_ptr<BttvEmotesRes>> GetGlobalEmotes();

// The emotes of the channel with login `ch`; null on any failure, so the chat goes without them.
QCoro::Task<std::shared_ptr<BttvEmotesRes>> GetChanelEmotes(QString ch);

} // namespace CorvaneApi::Emotes::BttvAPI
