/*
 * Turns the sample chat into the two forms the demo serves: tagged IRC lines for the live chat and
 * comment objects for recorded videos. The constructor copies the people and lines out of the
 * sample data and finds the emotes once per line. At then pairs a running number with a line and a
 * speaker, and Privmsg and Comment each format what At gives. Nothing changes after construction,
 * so the same number gives the same speaker and text in both forms. The numbering belongs to the
 * callers, who must pass numbers from zero upwards.
 */
#include "ChatLines.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace CorvaneFakeService {

namespace {

// A missing key reads as an empty text, while a value of another type makes the JSON library
// throw.
QString Text(const Json& value, const char* key)
{
    return QString::fromStdString(value.value(key, std::string()));
}

// The places of the service's emotes (whole words) in a text, in order.
QList<ChatLines::Emote> FindEmotes(const QString& text, const Json& emotes)
{
    QList<ChatLines::Emote> found;
    for (const Json& emote : emotes) {
        if (emote.value("service", "") != "twitch")
            continue;
        // The lookarounds demand a blank or the end of the text on both sides, and the code is
        // escaped because emote codes such as ":)" hold characters with a meaning in patterns.
        const QRegularExpression word(QStringLiteral("(?<!\\S)%1(?!\\S)")
                                          .arg(QRegularExpression::escape(Text(emote, "code"))));
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            // capturedEnd is one past the match, hence the minus one: "Kappa" in "hi Kappa" is
            // captured from 3 to 8 and stored as 3 to 7.
            found.append({Text(emote, "id"), match.capturedStart(), match.capturedEnd() - 1});
        }
    }
    // The matches were collected emote by emote. Comment walks them from left to right with a
    // cursor, so they must be in text order.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return found;
}

// "id:0-4,10-14/id2:6-8", the chat service's tag of the emotes of a line.
QString EmotesTag(const QList<ChatLines::Emote>& emotes)
{
    // The hash has no order of its own, so this list keeps the ids in the order in which they
    // first appear.
    QStringList ids;
    QHash<QString, QStringList> places;
    for (const auto& emote : emotes) {
        if (!places.contains(emote.id))
            ids.append(emote.id);
        places[emote.id].append(QStringLiteral("%1-%2").arg(emote.first).arg(emote.last));
    }
    QStringList parts;
    for (const QString& id : ids)
        parts.append(id + u':' + places.value(id).join(u','));
    return parts.join(u'/');
}

// Searches the whole badge list for the name, so "subscriber" is found in
// "moderator/1,subscriber/12" whatever its version.
bool HasBadge(const Json& chatter, const char* badge)
{
    return Text(chatter, "badges").contains(QLatin1String(badge));
}

} // namespace

ChatLines::ChatLines(const SampleData& data)
{
    const Json& world = data.World();
    for (const Json& chatter : world.value("chatters", Json::array()))
        chatters_.append(chatter);
    for (const Json& line : world.value("chatLines", Json::array())) {
        const QString text = Text(line, "text");
        // The speaker stays null here, since At fills it in on the copy it returns.
        lines_.append({Json(), text, FindEmotes(text, world.value("emotes", Json::array()))});
    }
    // At divides by both sizes, so an empty list has to stop the start here.
    if (chatters_.isEmpty() || lines_.isEmpty())
        throw std::runtime_error("the sample chat has no chatters or no lines");
}

ChatLines::Line ChatLines::At(qint64 n) const
{
    Line line = lines_[n % lines_.size()];
    // A step that shares no factor with the usual counts, so who says what varies.
    line.chatter = chatters_[(n * 5 + n / lines_.size()) % chatters_.size()];
    return line;
}

QString ChatLines::Privmsg(qint64 n, const Json& channel) const
{
    const Line line = At(n);
    const QString login = Text(line.chatter, "login");
    // The id and the time are made anew on each call, so a line that comes round again counts as a
    // new message.
    const QStringList tags{
        QStringLiteral("badge-info="),
        QStringLiteral("badges=") + Text(line.chatter, "badges"),
        QStringLiteral("color=") + Text(line.chatter, "color"),
        QStringLiteral("display-name=") + Text(line.chatter, "displayName"),
        QStringLiteral("emotes=") + EmotesTag(line.emotes),
        QStringLiteral("flags="),
        QStringLiteral("id=") + QUuid::createUuid().toString(QUuid::WithoutBraces),
        QStringLiteral("mod=%1").arg(HasBadge(line.chatter, "moderator") ? 1 : 0),
        QStringLiteral("room-id=") + Text(channel, "id"),
        QStringLiteral("subscriber=%1").arg(HasBadge(line.chatter, "subscriber") ? 1 : 0),
        QStringLiteral("tmi-sent-ts=%1").arg(QDateTime::currentMSecsSinceEpoch()),
        QStringLiteral("turbo=0"),
        QStringLiteral("user-id=") + Text(line.chatter, "id"),
        QStringLiteral("user-type=") + (HasBadge(line.chatter, "moderator") ? QStringLiteral("mod") : QString()),
    };
    // One arg call with all four texts replaces the places in a single pass, so a "%1" inside a
    // chat line stays as it is. Chained calls would fill it.
    return QStringLiteral("@%1 :%2!%2@%2.tmi.twitch.tv PRIVMSG #%3 :%4")
        .arg(tags.join(u';'), login, Text(channel, "login"), line.text);
}

Json ChatLines::Comment(qint64 n, const Json& video, const Json& channel, double offsetSeconds) const
{
    const Line line = At(n);
    const std::string created = video.value("publishedAt", std::string());
    Json emoticons = Json::array();
    Json fragments = Json::array();
    // The first character that is not in a fragment yet. Joined together, the fragments give the
    // body again: "hi Kappa yo" becomes "hi ", "Kappa" and " yo", with this at 8 after the emote.
    qsizetype at = 0;
    for (const Emote& emote : line.emotes) {
        // An emote at the very start, or right at the cursor, gets no empty text fragment before
        // it.
        if (emote.first > at)
            fragments.push_back({{"text", line.text.mid(at, emote.first - at).toStdString()}});
        fragments.push_back({{"text", line.text.mid(emote.first, emote.last - emote.first + 1).toStdString()},
                             {"emoticon", {{"emoticon_id", emote.id.toStdString()}, {"emoticon_set_id", "0"}}}});
        emoticons.push_back({{"_id", emote.id.toStdString()}, {"begin", emote.first}, {"end", emote.last}});
        at = emote.last + 1;
    }
    if (at < line.text.size())
        fragments.push_back({{"text", line.text.mid(at).toStdString()}});
    Json badges = Json::array();
    // "subscriber/12" becomes the id "subscriber" and the version "12"; a badge without a slash
    // gets an empty version.
    for (const QString& badge : Text(line.chatter, "badges").split(u',', Qt::SkipEmptyParts))
        badges.push_back({{"_id", badge.section(u'/', 0, 0).toStdString()}, {"version", badge.section(u'/', 1).toStdString()}});
    return {{"_id", QStringLiteral("comment-%1-%2").arg(Text(video, "id")).arg(n).toStdString()},
            {"created_at", created},
            {"updated_at", created},
            {"channel_id", channel.value("id", "")},
            {"content_type", "video"},
            {"content_id", video.value("id", "")},
            {"content_offset_seconds", offsetSeconds},
            {"commenter",
             {{"display_name", line.chatter.value("displayName", "")},
              {"_id", line.chatter.value("id", "")},
              {"name", line.chatter.value("login", "")},
              {"type", "user"},
              {"bio", ""},
              {"created_at", created},
              {"updated_at", created},
              {"logo", ""}}},
            {"source", "chat"},
            {"state", "published"},
            {"message",
             {{"body", line.text.toStdString()},
              {"emoticons", emoticons},
              {"fragments", fragments},
              {"is_action", false},
              {"user_badges", badges},
              {"user_color", line.chatter.value("color", "")}}},
            {"more_replies", false}};
}

} // namespace CorvaneFakeService
