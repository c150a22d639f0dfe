/*
 * Parses IRC lines by moving a view forward over the text, one blank-separated word at a time. The
 * constructor splits a whole line into tags, prefix, command and parameters, while CommandOf walks
 * the same way but stops at the command. SplitFrame comes first in the path: it cuts a received
 * frame into the lines that the other two take.
 */
#include "IrcLine.h"

#include <algorithm>

namespace CorvaneApi::LiveChat {

namespace {

// The next blank-separated word of `rest`, with `rest` moved past it and its blanks.
QStringView TakeWord(QStringView& rest)
{
    const qsizetype end = rest.indexOf(u' ');
    const QStringView word = end < 0 ? rest : rest.first(end);
    rest = end < 0 ? QStringView() : rest.sliced(end);
    // Runs of blanks are skipped here, so the next call starts on a word and each call on a
    // non-empty rest makes progress.
    while (!rest.isEmpty() && rest.front() == u' ')
        rest = rest.sliced(1);
    return word;
}

void SkipBlanks(QStringView& rest)
{
    while (!rest.isEmpty() && rest.front() == u' ')
        rest = rest.sliced(1);
}

} // namespace

IrcLine::IrcLine(QString text) : text_(std::move(text))
{
    // Views the member, not the moved-from argument, as the parts must live as long as the object.
    QStringView rest(text_);
    if (rest.startsWith(u'@'))
        tags_ = TakeWord(rest).sliced(1);
    SkipBlanks(rest);
    if (rest.startsWith(u':'))
        prefix_ = TakeWord(rest).sliced(1);
    command_ = TakeWord(rest);
    while (!rest.isEmpty()) {
        // A leading ':' takes all that is left, blanks included: "PRIVMSG #c :hi all" gives the
        // parameters "#c" and "hi all".
        if (rest.front() == u':') {
            params_.append(rest.sliced(1));
            hasTrailing_ = true;
            break;
        }
        params_.append(TakeWord(rest));
    }
}

QStringView IrcLine::Login() const
{
    const qsizetype bang = prefix_.indexOf(u'!');
    // Without '!' the whole prefix is returned, such as a server name.
    if (bang < 0)
        return prefix_;
    QStringView user = prefix_.sliced(bang + 1);
    const qsizetype at = user.indexOf(u'@');
    return at < 0 ? user : user.first(at);
}

QStringView IrcLine::Param(qsizetype index) const
{
    return index >= 0 && index < params_.size() ? params_[index] : QStringView();
}

std::optional<QString> IrcLine::Tag(QLatin1StringView key) const
{
    std::optional<QString> value;
    ForEachTag([&](QStringView name, QStringView raw) {
        // Each match overwrites the one before, so the last wins. A tag without '=' yields an
        // empty string, not nullopt.
        if (name == key)
            value = UnescapeTagValue(raw);
    });
    return value;
}

QString IrcLine::UnescapeTagValue(QStringView raw)
{
    if (std::find(raw.begin(), raw.end(), u'\\') == raw.end())
        return raw.toString();
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != u'\\') {
            out.append(c);
            continue;
        }
        // The character after a backslash is consumed with it, so an escaped backslash followed by
        // 's' stays a backslash and an 's' instead of becoming a blank.
        if (++i == raw.size())
            break;
        switch (raw[i].unicode()) {
        case u':': out.append(u';'); break;
        case u's': out.append(u' '); break;
        case u'r': out.append(u'\r'); break;
        case u'n': out.append(u'\n'); break;
        default: out.append(raw[i]); break;
        }
    }
    return out;
}

QStringView IrcLine::CommandOf(QStringView line)
{
    // Moves just the local view; the result points into the caller's text and is valid as long as
    // that is.
    if (line.startsWith(u'@'))
        TakeWord(line);
    SkipBlanks(line);
    if (line.startsWith(u':'))
        TakeWord(line);
    return TakeWord(line);
}

QStringList IrcLine::SplitFrame(const QString& frame)
{
    QStringList lines;
    QStringView rest(frame);
    while (!rest.isEmpty()) {
        // Text after the last line end counts as a line too; nothing is carried over to the next
        // frame.
        const qsizetype end = rest.indexOf(u'\n');
        QStringView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QStringView() : rest.sliced(end + 1);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines.append(line.toString());
    }
    return lines;
}

} // namespace CorvaneApi::LiveChat
