/*
 * Turns a batch of raw chat lines into timed events. Each text is parsed as an IrcLine; a notice
 * is decided by RaisesNotices alone, whichever socket it came from, and other commands reach the
 * second function just for the reading socket. That one keeps lines of the joined channel and
 * appends to the same list, so line order is kept.
 */
#include "ChatLineHandler.h"

#include "LiveChat/IrcLine.h"
#include "LiveChat/TwitchIrcCmds.h"

namespace CorvaneApi::LiveChat {

namespace {

void HandleReadingLine(const IrcLine& line, const ChatLineContext& context, QList<TimedEvent>& events)
{
    const QStringView command = line.Command();
    if (command == TwitchIrcCmds::PrivMsg) {
        if (IRCHelper::IsForChannel(line, context.Channel))
            events.append({IRCHelper::ParseMessage(line, context.Sources), context.DelayMs});
    } else if (command == TwitchIrcCmds::UserNotice) {
        if (!IRCHelper::IsForChannel(line, context.Channel))
            return;
        std::optional<Data::UserNotice> notice = IRCHelper::ParseUserNotice(line, context.Sources);
        // A user notice that yields no value still adds an event, holding std::monostate, so the
        // line does not vanish.
        events.append({notice ? ChatEvent(std::move(*notice)) : ChatEvent(), context.DelayMs});
    } else if (command == TwitchIrcCmds::ClearChat) {
        if (!IRCHelper::IsForChannel(line, context.Channel))
            return;
        // The ban text is added before the clear event and with no delay: with DelayMs at 3000 it
        // is held 0 ms and the clear 3000 ms.
        if (std::optional<QString> ban = IRCHelper::ParseBanNotice(line, context.CurrentUser))
            events.append({std::move(*ban), 0});
        events.append({IRCHelper::ParseClearChat(line), context.DelayMs});
    } else if (command == TwitchIrcCmds::ClearMsg) {
        if (IRCHelper::IsForChannel(line, context.Channel))
            events.append({IRCHelper::ParseClearMsg(line), context.DelayMs});
    }
}

} // namespace

QList<TimedEvent> HandleLines(const QStringList& lines, const ChatLineContext& context)
{
    QList<TimedEvent> events;
    for (const QString& text : lines) {
        try {
            const IrcLine line(text);
            if (line.Command() == TwitchIrcCmds::Notice) {
                if (context.RaisesNotices) {
                    if (std::optional<QString> notice = IRCHelper::ParseNotice(line, context.Channel))
                        events.append({std::move(*notice), 0});
                }
            } else if (context.IsReadingSocket) {
                HandleReadingLine(line, context, events);
            }
        } catch (const std::exception&) {
            // A line that cannot be parsed is dropped; the others go on.
        }
    }
    return events;
}

} // namespace CorvaneApi::LiveChat
