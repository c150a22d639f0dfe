#pragma once

#include "Emotes/FfzChanelEmoteRes.h"
#include "Emotes/FfzEmoteRes.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

// The second independent emote service. Both lists are null on any failure (a network failure,
// a reply that is not JSON), so the chat goes without them; an error reply that is JSON reads as
// a record with only the members it carries.
namespace CorvaneApi::Emotes::FfzAPI {

// The emote sets every channel has.
QCoro::Task<std::shared_ptr<FfzEmoteRes>> GetGlobalEmotes();

// The room and emote sets of the channel whose numeric id is `ch_id`; an id that is not all
// decimal digits is refused (null) without a request.
QCoro::Task<std::shared_ptr<FfzChanelEmoteRes>> GetChanelEmotes(QString ch_id);

} // namespace CorvaneApi::Emotes::FfzAPI
