#pragma once

#include "Data/MyEmoteSet.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

// The emote picker's sets of the service's emotes, and the emote image addresses the chat code
// shares.
namespace CorvaneApi::Gql::Emotes {

// The address template of the service's emote images, "{0}" standing for the emote id:
// <emotes.twitchImageRoot>/emoticons/v1/{0}/1.0.
QString emo_url();

// The address template of the first independent emote service's images, "{0}" standing for its
// emote id: <emotes.bttvImageRoot>/emote/{0}/1x
QString emo_bttv_url();

// The signed-in viewer's emote sets in reply order, each with its owner; no emote is locked.
QCoro::Task<QList<std::shared_ptr<Data::MyEmoteSet>>> GetEmotes(QString clientId);

// The emotes of every subscription product of the channel `channelLogin`, owned by the channel;
// an emote is locked unless the viewer's subscription tier reaches its product's tier. Null
// when the reply has no viewer relation to the channel or the channel has no products.
QCoro::Task<std::shared_ptr<Data::MyEmoteSet>> GetEmotes(QString clientId, QString channelLogin);

} // namespace CorvaneApi::Gql::Emotes
