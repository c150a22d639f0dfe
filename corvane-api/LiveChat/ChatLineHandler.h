#pragma once

#include "IRCHelper.h"
#include "LiveChat/ChatEvent.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace CorvaneApi::LiveChat {

// What the events of a batch of received lines depend on, taken when the lines arrived.
struct ChatLineContext {
    // The reading socket raises messages, user notices and moderation events; the sending
    // socket carries only the signed-in user's notices.
    bool IsReadingSocket = true;
    // This socket's NOTICE lines are raised: the sending socket's while there is one (it gets
    // the user's own notices besides the channel's), else the reading socket's.
    bool RaisesNotices = false;
    QString Channel;     // the joined channel's login
    QString CurrentUser; // the signed-in user's login, empty for a guest
    int DelayMs = 0;     // the chat delay of the channel
    IRCHelper::ParseSources Sources;
};

// The events of received lines, in line order. A line that cannot be parsed gives no event and
// does not stop the lines after it; lines of other channels and commands the chat does not show
// give none either.
QList<TimedEvent> HandleLines(const QStringList& lines, const ChatLineContext& context);

} // namespace CorvaneApi::LiveChat
