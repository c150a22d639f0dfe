#pragma once

#include <QLatin1StringView>

namespace CorvaneApi::LiveChat::TwitchIrcCmds {

// The chat service's commands that the client reads.
inline constexpr QLatin1StringView ClearChat("CLEARCHAT");
inline constexpr QLatin1StringView ClearMsg("CLEARMSG");
inline constexpr QLatin1StringView UserNotice("USERNOTICE");
inline constexpr QLatin1StringView Notice("NOTICE");
inline constexpr QLatin1StringView Ping("PING");
inline constexpr QLatin1StringView PrivMsg("PRIVMSG");

} // namespace CorvaneApi::LiveChat::TwitchIrcCmds
