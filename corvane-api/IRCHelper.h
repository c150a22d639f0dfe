#pragma once

#include "Badges/BadgesResponse.h"
#include "Data/ChatEmoticon.h"
#include "Data/ChatMessage.h"
#include "Data/ClearChat.h"
#include "Data/ClearMsg.h"
#include "Data/UserNotice.h"
#include "LiveChat/EmoteScanner.h"
#include "LiveChat/IrcLine.h"

#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The parsers that build chat records from one received line. They keep no state and may run
// on any thread; the chat client runs them on the thread pool.
namespace CorvaneApi::IRCHelper {

// What a parse uses besides the line: the channel's and the global badge sets, and the emote
// lists of the two independent emote services. Any of them may be missing.
struct ParseSources {
    std::shared_ptr<const Badges::v1::BadgesResponse> TwitchBadges;
    std::shared_ptr<const Badges::v1::BadgesResponse> GlobalBadges;
    std::shared_ptr<const LiveChat::EmoteScanner> Emotes;
};

// One chat message of a PRIVMSG line, or of the `command` line given. The tags give the ids,
// the colour, the flags, the display name (else the login of the prefix), the time, the badges
// (from the channel's set of that name, else from the global one) and the service's emotes;
// the text after " :" is the content, scanned for the emotes of the two other services.
// A highlighted message is one whose msg-id tag is "highlighted-message". Fails with
// std::runtime_error when the time or the emotes tag cannot be read.
Data::ChatMessage ParseMessage(const LiveChat::IrcLine& line, const ParseSources& sources,
                               QLatin1StringView command = QLatin1StringView("PRIVMSG"));
Data::ChatMessage ParseMessage(const QString& input, const ParseSources& sources,
                               QLatin1StringView command = QLatin1StringView("PRIVMSG"));

// A USERNOTICE line: nullopt when it has no system-msg tag; the attached message when the line
// carries a text. Fails when the attached message fails.
std::optional<Data::UserNotice> ParseUserNotice(const LiveChat::IrcLine& line, const ParseSources& sources);
std::optional<Data::UserNotice> ParseUserNotice(const QString& input, const ParseSources& sources);

// A CLEARCHAT line: the user whose messages go (empty: the whole chat).
Data::ClearChat ParseClearChat(const LiveChat::IrcLine& line);

// "You have been banned for {0}s." when a CLEARCHAT line names the user with login `login`
// (compared without regard to case) and carries a ban duration; nullopt otherwise.
std::optional<QString> ParseBanNotice(const LiveChat::IrcLine& line, const QString& login);

// A CLEARMSG line: the message that goes.
Data::ClearMsg ParseClearMsg(const LiveChat::IrcLine& line);

// The text of a NOTICE addressed to the channel with login `channel`; nullopt when it is
// addressed elsewhere.
std::optional<QString> ParseNotice(const LiveChat::IrcLine& line, const QString& channel);

// Whether the line is addressed to the channel with login `channel` ("#channel", any case).
bool IsForChannel(const LiveChat::IrcLine& line, const QString& channel);

// The badge of `version` in the set named `set`: looked up in the channel's badge sets alone when
// they have that set, else in the global ones; null when it is not there.
std::shared_ptr<Badges::v1::Badge> FindBadge(const QString& set, const QString& version, const ParseSources& sources);

// Whether an emote of `ls` takes a place that overlaps first..last (both inclusive).
bool CheckExisted(const QList<Data::ChatEmoticon>& ls, int first, int last);

// The local time of day of an instant given in milliseconds since 1970-01-01 UTC.
std::chrono::milliseconds LocalTimeOfDay(qint64 msecsSinceEpoch);

} // namespace CorvaneApi::IRCHelper
