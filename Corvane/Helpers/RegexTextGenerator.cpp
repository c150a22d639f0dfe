/*
 * Makes a random text from a regular expression with a recursive reader that draws text while it
 * reads the pattern. Generate checks the pattern and calls Alternation, which calls Sequence for
 * each branch; Sequence reads an Atom and its Quantifier, and a group leads back to Alternation.
 * They share the position _pos, so each must leave it just past what it has read. Failures leave
 * as std::invalid_argument. DecodeCharacterReferences stands apart and replaces character
 * references in a text.
 */
#include "Helpers/RegexTextGenerator.h"

#include <QHash>
#include <QRegularExpression>

#include <stdexcept>

namespace Corvane {

namespace {

// Both ends are included, so '0' to '9' gives ten characters.
QList<QChar> Range(char16_t first, char16_t last)
{
    QList<QChar> chars;
    for (char16_t c = first; c <= last; ++c)
        chars << QChar(c);
    return chars;
}

QList<QChar> PrintableAscii()
{
    return Range(0x20, 0x7e);
}

QList<QChar> WordChars()
{
    return Range(u'a', u'z') + Range(u'A', u'Z') + Range(u'0', u'9') + QList<QChar> { QChar(u'_') };
}

// Printable ASCII without the characters of `excluded`.
QList<QChar> PrintableExcept(const QList<QChar>& excluded)
{
    QList<QChar> chars;
    for (const QChar c : PrintableAscii()) {
        if (!excluded.contains(c))
            chars << c;
    }
    return chars;
}

// Ranges wider than this are sampled from their start only: enough to pick from, and no
// class like [\x{0}-\x{FFFF}] makes a list of every code unit.
constexpr int WidestRange = 512;

} // namespace

RegexTextGenerator::RegexTextGenerator(const QString& pattern, QRandomGenerator& random)
    : _pattern(pattern), _random(random)
{
}

QString RegexTextGenerator::Generate(const QString& pattern, QRandomGenerator& random)
{
    // Length comes first, so an overlong pattern is never compiled.
    if (pattern.size() > MaxPatternLength)
        throw std::invalid_argument("the expression is too long");
    if (!QRegularExpression(pattern).isValid())
        throw std::invalid_argument("the expression is not valid");
    RegexTextGenerator generator(pattern, random);
    QString text = generator.Alternation(0);
    // Sequence stops at a closing parenthesis without consuming it, so one that has no opener is
    // still unread here.
    if (!generator.AtEnd())
        generator.Fail("unbalanced parenthesis");
    return text;
}

void RegexTextGenerator::Fail(const char* why) const
{
    throw std::invalid_argument(why);
}

QChar RegexTextGenerator::Pick(const QList<QChar>& candidates)
{
    // An empty list has no index to draw. The class [^\x20-~] ends here, since it excludes all of
    // printable ASCII.
    if (candidates.isEmpty())
        Fail("a class that matches no printable character");
    return candidates.at(static_cast<qsizetype>(_random.bounded(static_cast<quint32>(candidates.size()))));
}

QString RegexTextGenerator::Alternation(int depth)
{
    // Each group adds a level, so this bounds the recursion and the stack it uses.
    if (depth > MaxDepth)
        Fail("groups nested too deeply");
    // Each branch is read, so the reader ends after the whole alternation; one is kept.
    QStringList branches { Sequence(depth) };
    while (!AtEnd() && Peek() == u'|') {
        ++_pos;
        branches << Sequence(depth);
    }
    // Branches have even odds, and an empty one counts: a| gives a or nothing.
    return branches.at(static_cast<qsizetype>(_random.bounded(static_cast<quint32>(branches.size()))));
}

QString RegexTextGenerator::Sequence(int depth)
{
    QString text;
    while (!AtEnd() && Peek() != u'|' && Peek() != u')') {
        // The atom is read even if the count turns out to be zero, because reading it is what
        // brings _pos to the quantifier.
        const qsizetype atomStart = _pos;
        QString first = Atom(depth);
        const qsizetype atomEnd = _pos;
        int least = 1;
        int most = 1;
        const bool quantified = Quantifier(least, most);
        const qsizetype afterQuantifier = _pos;
        // bounded excludes its argument, hence the + 1. For {2,4} it draws 0 to 2, so the count is
        // 2, 3 or 4.
        const int count = least + static_cast<int>(_random.bounded(static_cast<quint32>(most - least + 1)));
        if (quantified && count == 0)
            first.clear();
        if (count > 0)
            text += first;
        // Every further repeat draws its own text from the same atom.
        for (int i = 1; i < count; ++i) {
            _pos = atomStart;
            text += Atom(depth);
        }
        if (count > 1 && _pos != atomEnd)
            Fail("the expression could not be read");
        // After a repeat _pos is back in front of the quantifier. Without this step the + of a+
        // would be read as the next atom and come out as a plus sign.
        _pos = afterQuantifier;
        // Nested sequences make the same test, so a group's text is within MaxLength before an
        // outer sequence repeats it.
        if (text.size() > MaxLength)
            Fail("the text would be too long");
    }
    return text;
}

// When it returns false, _pos and both counts are unchanged, so the caller's count of one stands.
bool RegexTextGenerator::Quantifier(int& least, int& most)
{
    if (AtEnd())
        return false;
    const QChar c = Peek();
    if (c == u'?') {
        least = 0;
        most = 1;
        ++_pos;
    } else if (c == u'*') {
        least = 0;
        // An open-ended repeat needs a finite upper end to draw from.
        most = MaxExtraRepeats;
        ++_pos;
    } else if (c == u'+') {
        least = 1;
        most = 1 + MaxExtraRepeats;
        ++_pos;
    } else if (c == u'{') {
        // \G ties the match to _pos; without it a count further along the pattern would be found.
        static const QRegularExpression count(QStringLiteral("\\G\\{(\\d+)(,(\\d*))?\\}"));
        const QRegularExpressionMatch match = count.match(_pattern, _pos);
        if (!match.hasMatch())
            return false; // a brace that is no count is a literal
        bool ok = false;
        least = match.captured(1).toInt(&ok);
        if (!ok || least > MaxCount)
            Fail("a count that is too large");
        // {3} has no second group and gives exactly 3, {3,} gives 3 to 3 + MaxExtraRepeats, and
        // {3,5} gives 3 to 5.
        if (!match.hasCaptured(2)) {
            most = least;
        } else if (match.captured(3).isEmpty()) {
            most = least + MaxExtraRepeats;
        } else {
            most = match.captured(3).toInt(&ok);
            if (!ok || most > MaxCount)
                Fail("a count that is too large");
        }
        if (most < least)
            Fail("a count range out of order");
        _pos = match.capturedEnd(0);
    } else {
        return false;
    }
    // The lazy and possessive forms match the same texts.
    if (!AtEnd() && (Peek() == u'?' || Peek() == u'+'))
        ++_pos;
    return true;
}

// Reads one unit without its quantifier. The caller makes sure that a character is left, since the
// first Peek is not guarded.
QString RegexTextGenerator::Atom(int depth)
{
    const QChar c = Peek();
    ++_pos;
    switch (c.unicode()) {
    case u'(': {
        // Only a plain non-capturing group passes. _pos is on the question mark, so adding 2 skips
        // it and the colon.
        if (!AtEnd() && Peek() == u'?') {
            if (_pos + 1 < _pattern.size() && _pattern.at(_pos + 1) == u':')
                _pos += 2;
            else
                Fail("look-arounds, named groups and inline flags are not generated");
        }
        QString inner = Alternation(depth + 1);
        if (AtEnd() || Peek() != u')')
            Fail("unbalanced parenthesis");
        ++_pos;
        return inner;
    }
    case u'[':
        return QString(Pick(ClassChars()));
    case u'.':
        // The range starts after the space, so a dot never gives a blank.
        return QString(Pick(Range(0x21, 0x7e)));
    case u'^':
    // Anchors match a position and take up no characters, so they add no text.
    case u'$':
        return QString();
    case u'\\': {
        if (AtEnd())
            Fail("a trailing backslash");
        const QChar e = Peek();
        // Word boundaries are caught here because EscapeChars refuses both letters outside a
        // class.
        if (e == u'b' || e == u'B') {
            ++_pos;
            return QString();
        }
        return QString(Pick(EscapeChars(false)));
    }
    default:
        if (!c.isPrint())
            Fail("an unprintable character");
        return QString(c);
    }
}

// Expects _pos just after the backslash. It returns candidates instead of one choice, so Atom can
// pick from them and ClassChars can merge them with other members.
QList<QChar> RegexTextGenerator::EscapeChars(bool inClass)
{
    const QChar e = Peek();
    ++_pos;
    switch (e.unicode()) {
    case u'd':
        return Range(u'0', u'9');
    case u'D':
        return PrintableExcept(Range(u'0', u'9'));
    case u'w':
        return WordChars();
    case u'W':
        // The space is left out too, so the draw falls on punctuation and symbols.
        return PrintableExcept(WordChars() + QList<QChar> { QChar(u' ') });
    case u's':
        return { QChar(u' ') };
    case u'S':
        return Range(0x21, 0x7e);
    case u'x': {
        // \x41 and \x{41} both give A. The limit of four digits keeps the code within one QChar.
        static const QRegularExpression hex(QStringLiteral("\\G([0-9A-Fa-f]{2}|\\{[0-9A-Fa-f]{1,4}\\})"));
        const QRegularExpressionMatch match = hex.match(_pattern, _pos);
        if (!match.hasMatch())
            Fail("an incomplete character code");
        QString digits = match.captured(1);
        digits.remove(u'{').remove(u'}');
        const QChar code(static_cast<char16_t>(digits.toUInt(nullptr, 16)));
        _pos = match.capturedEnd(0);
        if (!code.isPrint())
            Fail("an unprintable character");
        return { code };
    }
    default:
        break;
    }
    // Escaped punctuation stands for itself, as in \. or \]. Letters and digits that get this far,
    // as in \p or \1, have no generator here.
    if (e.isLetterOrNumber() && !(inClass && e == u'b'))
        Fail("this escape is not generated");
    return { e };
}

QList<QChar> RegexTextGenerator::ClassChars()
{
    bool negated = false;
    if (!AtEnd() && Peek() == u'^') {
        negated = true;
        ++_pos;
    }
    QList<QChar> members;
    bool first = true;
    while (true) {
        if (AtEnd())
            Fail("an unclosed class");
        QChar c = Peek();
        // A closing bracket in first place is a member: []a] holds ] and a. The same goes for one
        // right after ^, as first is still true there.
        if (c == u']' && !first) {
            ++_pos;
            break;
        }
        first = false;
        if (c == u'[' && _pos + 1 < _pattern.size() && _pattern.at(_pos + 1) == u':')
            Fail("character class names are not generated");
        QList<QChar> item;
        ++_pos;
        if (c == u'\\') {
            if (AtEnd())
                Fail("an unclosed class");
            item = EscapeChars(true);
        } else {
            item = { c };
        }
        // A range: a single start, "-", and an end that is not the closing bracket.
        if (item.size() == 1 && _pos + 1 < _pattern.size() && Peek() == u'-' && _pattern.at(_pos + 1) != u']') {
            ++_pos;
            QChar last = Peek();
            ++_pos;
            if (last == u'\\') {
                const QList<QChar> escaped = EscapeChars(true);
                // An escape can end a range only if it stands for one character: \x7A can, \d
                // cannot.
                if (escaped.size() != 1)
                    Fail("a range that ends in a class");
                last = escaped.front();
            }
            if (last < item.front())
                Fail("a range out of order");
            // A range from a (0x61) stops at 0x261 at the latest; a narrower one keeps its own
            // end.
            const char16_t end = std::min<char16_t>(last.unicode(), item.front().unicode() + WidestRange);
            item = Range(item.front().unicode(), end);
        }
        members += item;
    }
    // The complement is taken within printable ASCII, so [^a] leaves 94 of its 95 characters.
    if (negated)
        return PrintableExcept(members);
    QList<QChar> printable;
    for (const QChar c : members) {
        // Dropping duplicates keeps the odds even: in [aab] the letters a and b are equally
        // likely.
        if (c.isPrint() && !printable.contains(c))
            printable << c;
    }
    return printable;
}

// The text is read once and replacements are not read again, so a doubly escaped text loses just
// one layer.
QString DecodeCharacterReferences(const QString& text)
{
    static const QRegularExpression reference(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z]{2,6});"));
    static const QHash<QString, QString> named {
        { QStringLiteral("lt"), QStringLiteral("<") },   { QStringLiteral("gt"), QStringLiteral(">") },
        { QStringLiteral("amp"), QStringLiteral("&") },  { QStringLiteral("quot"), QStringLiteral("\"") },
        { QStringLiteral("apos"), QStringLiteral("'") }, { QStringLiteral("nbsp"), QString(QChar(0xa0)) },
    };
    QString decoded;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = reference.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        QString replacement;
        if (name.startsWith(u'#')) {
            const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
            bool ok = false;
            // The digits start after # or #x: #65 and #x41 both give 65.
            const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            // Zero, codes beyond Unicode and unprintable ones, surrogates among them, leave the
            // replacement empty.
            if (ok && code > 0 && code <= 0x10ffff && QChar::isPrint(static_cast<char32_t>(code)))
                replacement = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        } else {
            // Lookup is case-sensitive, and an unknown name gives an empty string.
            replacement = named.value(name);
        }
        // As last does not move, a reference without a replacement is copied as written with the
        // next piece.
        if (replacement.isEmpty())
            continue;
        decoded += QStringView(text).mid(last, match.capturedStart(0) - last);
        decoded += replacement;
        last = match.capturedEnd(0);
    }
    decoded += QStringView(text).mid(last);
    return decoded;
}

} // namespace Corvane
