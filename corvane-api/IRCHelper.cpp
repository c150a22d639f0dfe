/*
 * Turns one received chat line into a chat message, notice, ban text or clear record, working on
 * an `IrcLine` that is already split. `ParseMessage` does most of the work: it takes the text and
 * strips the "/me" markers first, then walks the tags once, and only then resolves emote places,
 * which count in the stripped text. `ParseUserNotice` builds on it, and badge tags go through
 * `FindBadge`, where a channel's set hides the global one. Unreadable emote places throw, while
 * most other missing values leave a default or nullopt. The only state kept between calls is the
 * per-thread offset cache of `LocalTimeOfDay`.
 */
#include "IRCHelper.h"

#include "LiveChat/CodePointPositions.h"

#include <QDateTime>
#include <QTime>

#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <stdexcept>
#include <vector>

namespace CorvaneApi::IRCHelper {

using Data::ChatEmoticon;
using Data::ChatMessage;
using Data::EmoticonIndex;
using LiveChat::IrcLine;

namespace {

using Badges::v1::Badge;
using Badges::v1::BadgesResponse;

// Ends the whole parse by throwing; being noreturn, it lets callers go on as if the bad case were
// excluded.
[[noreturn]] void Fail(const char* what, QStringView detail)
{
    throw std::runtime_error(std::string(what) + ": " + detail.toString().toStdString());
}

// Whether `text` is the ASCII `name`. Tag keys are compared a score of times per line, and a
// plain loop over a few characters beats a library call.
template <size_t N>
bool Is(QStringView text, const char (&name)[N])
{
    // N counts the literal's closing zero, so "mod" has N = 4 and matches only texts of length 3.
    if (text.size() != static_cast<qsizetype>(N - 1))
        return false;
    for (size_t i = 0; i + 1 < N; ++i) {
        if (text[static_cast<qsizetype>(i)].unicode() != static_cast<unsigned char>(name[i]))
            return false;
    }
    return true;
}

// A decimal integer, optionally negative; nullopt for anything else or beyond 18 digits.
std::optional<qint64> ReadInteger(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative ? text.sliced(1) : text;
    // A lone "-" leaves no digits and is refused here. Eighteen digits stay below 10^18, well
    // inside qint64, so the loop needs no overflow check; leading zeros count towards the limit.
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

// Checks the range before narrowing, so a large number fails instead of wrapping into a wrong
// place. `tag` is the whole emotes tag and serves only the error text.
qint32 ReadPosition(QStringView text, QStringView tag)
{
    const std::optional<qint64> value = ReadInteger(text);
    if (!value || *value < std::numeric_limits<qint32>::min() || *value > std::numeric_limits<qint32>::max())
        Fail("Cannot read the emote place", tag);
    return static_cast<qint32>(*value);
}

// "25:0-4,6-10/1902:12-16": emote id, colon, comma-separated ranges; emotes joined by '/'.
QList<ChatEmoticon> ReadEmotesTag(QStringView tag, QStringView content)
{
    QList<ChatEmoticon> emoticons;
    // Built once for all emotes of the line. `content` must already be without its "/me" markers,
    // or each place would be off by their length.
    const LiveChat::CodePointPositions positions(content);
    // `tokenize` keeps empty parts, so a stray '/' at the end yields a part without a colon and
    // fails the parse; a stray ',' fails likewise for want of a dash.
    for (QStringView part : tag.tokenize(u'/')) {
        const qsizetype colon = part.indexOf(u':');
        if (colon < 0)
            Fail("An emote of the emotes tag has no places", tag);
        // One record per emote id, however often it occurs: "25:0-4,6-10" gives a single emote
        // with two entries in `Indexes`.
        ChatEmoticon emote;
        emote.Type = Data::EmoticaionServer::Twitch;
        emote.Id = part.first(colon).toString();
        for (QStringView range : part.sliced(colon + 1).tokenize(u',')) {
            // The first dash splits, so "-1-4" has an empty start and fails in `ReadPosition`.
            const qsizetype dash = range.indexOf(u'-');
            if (dash < 0)
                Fail("An emote place is not a range", tag);
            const qint32 first = ReadPosition(range.first(dash), tag);
            const qint32 last = ReadPosition(range.sliced(dash + 1), tag);
            emote.Indexes.append(EmoticonIndex{positions.First(first), positions.Last(last)});
        }
        emoticons.append(std::move(emote));
    }
    return emoticons;
}

// `hasName` is separate from the result because a set can be present under its name and still hold
// a null pointer. The pointer returned is owned by `sets` and must not outlive it.
const Badges::v1::BadgeData* FindSet(const std::shared_ptr<const BadgesResponse>& sets, const QString& name,
                                     bool* hasName)
{
    *hasName = false;
    if (!sets)
        return nullptr;
    const auto found = sets->BadgeSets.find(name);
    if (found == sets->BadgeSets.end())
        return nullptr;
    *hasName = true;
    return found->get();
}

// Accepts a null set, so the result of `FindSet` can be passed on unchecked.
std::shared_ptr<Badge> FindVersion(const Badges::v1::BadgeData* set, const QString& version)
{
    if (!set)
        return nullptr;
    const auto found = set->Versions.find(version);
    return found == set->Versions.end() ? nullptr : *found;
}

// "subscriber/12,premium/1": a set name before the first '/', the version after the last.
QList<std::shared_ptr<Badge>> ReadBadgesTag(QStringView tag, const ParseSources& sources)
{
    QList<std::shared_ptr<Badge>> badges;
    for (QStringView part : tag.tokenize(u',')) {
        // "a/b/c" gives the name "a" and the version "c"; a part without a slash, such as
        // "premium", serves as both.
        const qsizetype firstSlash = part.indexOf(u'/');
        const qsizetype lastSlash = part.lastIndexOf(u'/');
        // Keys that only look up, without copying the characters.
        const QStringView nameView = firstSlash < 0 ? part : part.first(firstSlash);
        const QStringView versionView = lastSlash < 0 ? part : part.sliced(lastSlash + 1);
        // These strings borrow the characters of `tag`, so they must not be kept beyond the
        // lookup.
        const QString name = QString::fromRawData(nameView.data(), nameView.size());
        const QString version = QString::fromRawData(versionView.data(), versionView.size());
        // A badge found in neither source is left out silently; the others keep the order of the
        // tag.
        if (std::shared_ptr<Badge> badge = FindBadge(name, version, sources))
            badges.append(std::move(badge));
    }
    return badges;
}

// Turns "\x01ACTION waves\x01" into "waves" and sets the flag. The closing marker may be missing;
// without the exact opening the text stays untouched.
void StripActionMarkers(ChatMessage& message)
{
    // The literal is split because a hex escape takes every hex digit that follows, and would
    // swallow the "AC" of "ACTION".
    static const QLatin1StringView opening("\x01" "ACTION ");
    QString& text = message.Content;
    if (!text.startsWith(opening))
        return;
    text.remove(0, opening.size());
    if (text.endsWith(QChar(0x01)))
        text.chop(1);
    message.IsAction = true;
}

// Who sent a line without a display name: the login of its prefix, except for a user notice,
// whose prefix is the server's; it names its user in the login tag.
std::optional<QString> SenderLogin(const IrcLine& line, QLatin1StringView command)
{
    if (command == QLatin1StringView("USERNOTICE"))
        return line.Tag(QLatin1StringView("login"));
    // With nullopt the caller leaves the display name empty.
    if (line.Prefix().isEmpty())
        return std::nullopt;
    return line.Login().toString();
}

// Replaces a null string by an empty one that is not null, so that records never carry a null text
// here.
QString NonNull(QString text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

ChatMessage ParseMessage(const IrcLine& line, const ParseSources& sources, QLatin1StringView command)
{
    ChatMessage message;
    // The first parameter is the target and the last one the text. For another command or a line
    // without text, `Content` stays null, but the tags are still read.
    if (line.Command() == command && line.ParamCount() >= 2) {
        message.Content = line.Param(line.ParamCount() - 1).toString();
        message.Src = line.Text();
        // The service counts emote places in the text of a "/me" line without its markers.
        StripActionMarkers(message);
    }

    QStringView emotesTag;
    bool hasEmotesTag = false;
    // Tags may come in any order. Free texts are unescaped here, while flags and lists are
    // compared or split as they arrive. Only an exact "1" sets a flag.
    line.ForEachTag([&](QStringView key, QStringView value) {
        if (Is(key, "badges")) {
            if (!value.isEmpty())
                message.Badges = ReadBadgesTag(value, sources);
        } else if (Is(key, "color")) {
            message.Color = IrcLine::UnescapeTagValue(value);
        } else if (Is(key, "display-name")) {
            message.DisplayName = IrcLine::UnescapeTagValue(value);
        } else if (Is(key, "emotes")) {
            // Only noted during the walk and read once after it, so of repeated emotes tags just
            // the last one counts.
            emotesTag = value;
            hasEmotesTag = true;
        } else if (Is(key, "id")) {
            message.Id = IrcLine::UnescapeTagValue(value).trimmed();
        } else if (Is(key, "mod")) {
            message.IsMode = Is(value, "1");
        } else if (Is(key, "msg-id")) {
            message.IsHighLight = Is(value, "highlighted-message");
        } else if (Is(key, "subscriber")) {
            message.IsSubscriber = Is(value, "1");
        } else if (Is(key, "tmi-sent-ts")) {
            // A time that is not a whole number leaves the message without one.
            if (const std::optional<qint64> sent = ReadInteger(value))
                message.Time = LocalTimeOfDay(*sent);
        } else if (Is(key, "turbo")) {
            message.IsTurbo = Is(value, "1");
        } else if (Is(key, "user-id")) {
            message.UserId = IrcLine::UnescapeTagValue(value).trimmed();
        }
    });
    // An empty tag means no emotes. It must not reach `ReadEmotesTag`, which would see one part
    // without a colon and fail.
    if (hasEmotesTag)
        message.Emoticons = emotesTag.isEmpty() ? QList<ChatEmoticon>() : ReadEmotesTag(emotesTag, message.Content);
    // Covers both a missing display-name tag and an empty one.
    if (message.DisplayName.isEmpty()) {
        if (std::optional<QString> sender = SenderLogin(line, command))
            message.DisplayName = std::move(*sender);
    }

    // Comes last because the scan is handed the list that already holds the emotes of the tag.
    if (sources.Emotes && !message.Content.isNull())
        sources.Emotes->Scan(message.Content, message.Emoticons, LiveChat::EmoteScanOptions::LiveChat());
    return message;
}

ChatMessage ParseMessage(const QString& input, const ParseSources& sources, QLatin1StringView command)
{
    const IrcLine line(input);
    return ParseMessage(line, sources, command);
}

// The attached message is parsed before system-msg is looked up, so an unreadable emotes tag
// throws even on a line that would give nullopt.
std::optional<Data::UserNotice> ParseUserNotice(const IrcLine& line, const ParseSources& sources)
{
    std::optional<ChatMessage> attached;
    if (line.ParamCount() >= 2)
        attached = ParseMessage(line, sources, QLatin1StringView("USERNOTICE"));
    std::optional<QString> systemMessage = line.Tag(QLatin1StringView("system-msg"));
    if (!systemMessage)
        return std::nullopt;
    return Data::UserNotice{NonNull(std::move(*systemMessage)), std::move(attached)};
}

std::optional<Data::UserNotice> ParseUserNotice(const QString& input, const ParseSources& sources)
{
    const IrcLine line(input);
    return ParseUserNotice(line, sources);
}

Data::ClearChat ParseClearChat(const IrcLine& line)
{
    return Data::ClearChat{NonNull(line.Tag(QLatin1StringView("target-user-id")).value_or(QString()))};
}

std::optional<QString> ParseBanNotice(const IrcLine& line, const QString& login)
{
    // An empty login is refused first, since it would otherwise match a line whose text is blank.
    if (login.isEmpty() || line.ParamCount() < 2)
        return std::nullopt;
    if (line.Param(line.ParamCount() - 1).trimmed().compare(login.trimmed(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // A line without a duration gives no text; a duration of "600" gives "You have been banned for
    // 600s."
    const QString duration = line.Tag(QLatin1StringView("ban-duration")).value_or(QString());
    if (duration.isEmpty())
        return std::nullopt;
    return QStringLiteral("You have been banned for %1s.").arg(duration);
}

Data::ClearMsg ParseClearMsg(const IrcLine& line)
{
    // Trimmed just as `ParseMessage` trims the id tag, so the two ids can be compared directly.
    return Data::ClearMsg{NonNull(line.Tag(QLatin1StringView("target-msg-id")).value_or(QString()).trimmed())};
}

std::optional<QString> ParseNotice(const IrcLine& line, const QString& channel)
{
    if (!IsForChannel(line, channel) || line.ParamCount() < 2)
        return std::nullopt;
    return line.Param(line.ParamCount() - 1).toString();
}

bool IsForChannel(const IrcLine& line, const QString& channel)
{
    // An empty `channel` is refused, or a bare "#" would match it. The test for '#' must precede
    // `sliced(1)`, which needs at least one character.
    const QStringView target = line.Param(0);
    return !channel.isEmpty() && target.startsWith(u'#')
           && target.sliced(1).compare(channel, Qt::CaseInsensitive) == 0;
}

std::shared_ptr<Badges::v1::Badge> FindBadge(const QString& set, const QString& version, const ParseSources& sources)
{
    bool channelHasSet = false;
    const auto* channelSet = FindSet(sources.TwitchBadges, set, &channelHasSet);
    // A version missing from the channel's set ends the search with null, even if the global set
    // of that name has it.
    if (channelHasSet)
        return FindVersion(channelSet, version);
    bool globalHasSet = false;
    return FindVersion(FindSet(sources.GlobalBadges, set, &globalHasSet), version);
}

// Two inclusive ranges overlap when each starts no later than the other ends: against a place
// 0..4, the range 4..6 overlaps and 5..6 does not.
bool CheckExisted(const QList<ChatEmoticon>& ls, int first, int last)
{
    for (const ChatEmoticon& emote : ls) {
        for (const EmoticonIndex& place : emote.Indexes) {
            if (place.First <= last && first <= place.Last)
                return true;
        }
    }
    return false;
}

std::chrono::milliseconds LocalTimeOfDay(qint64 msecsSinceEpoch)
{
    // Asking the system for the local offset reads the zone files each time, which costs more
    // than the rest of a parse. Zones change their offset at quarter hours only, so an offset is
    // kept per quarter hour of message times (and thread); it is asked anew when the TZ variable
    // changes and at least once a second, so a change of the system's zone is seen at once.
    constexpr qint64 kQuarterHourMs = 15 * 60 * 1000;
    constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;
    struct Cached {
        // No instant divides down to this value, so the first call on a thread always asks for the
        // offset.
        qint64 quarter = std::numeric_limits<qint64>::min();
        qint64 offsetMs = 0;
        std::string zone;
        std::chrono::steady_clock::time_point asked;
    };
    thread_local Cached cached;
    // Rounds down for times before 1970 too: -1 ms belongs to quarter -1, where plain division
    // would give 0 and merge it with the quarter after the epoch.
    const qint64 quarter = msecsSinceEpoch >= 0 ? msecsSinceEpoch / kQuarterHourMs
                                                : (msecsSinceEpoch - kQuarterHourMs + 1) / kQuarterHourMs;
    const char* zoneVariable = std::getenv("TZ");
    // An unset TZ and an empty one count as the same zone here.
    const std::string_view zone = zoneVariable ? zoneVariable : "";
    const auto now = std::chrono::steady_clock::now();
    if (quarter != cached.quarter || zone != cached.zone || now - cached.asked > std::chrono::seconds(1)) {
        // Asks for the start of the quarter rather than the message's own time, so the cached
        // offset doesn't depend on which message came first.
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(quarter * kQuarterHourMs, Qt::LocalTime);
        cached.quarter = quarter;
        cached.offsetMs = static_cast<qint64>(start.offsetFromUtc()) * 1000;
        cached.zone.assign(zone);
        cached.asked = now;
    }
    // 23:00 UTC at two hours ahead is 82,800,000 + 7,200,000 = 90,000,000, which leaves 3,600,000,
    // or 01:00. The remainder keeps the sign of its operand, so a negative one is moved up by a
    // day: -3,600,000 becomes 23:00.
    const qint64 ofDay = (msecsSinceEpoch + cached.offsetMs) % kDayMs;
    return std::chrono::milliseconds(ofDay < 0 ? ofDay + kDayMs : ofDay);
}

} // namespace CorvaneApi::IRCHelper
