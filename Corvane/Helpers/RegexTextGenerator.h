#pragma once

#include <QRandomGenerator>
#include <QString>

namespace Corvane {

// One random text that a regular expression matches, for the emote picker: the service's
// emote codes are expressions (most are plain words; smileys have optional characters,
// alternatives, classes and escapes). The generator is deliberately small and bounded:
//
// - literals, escapes of punctuation, \d \w \s and their negations, \xHH, ".", classes with
//   ranges and negation, groups (plain and "(?:"), alternation, and the quantifiers ? * +
//   {n} {n,} {n,m} (lazy and possessive forms too); ^ $ \b \B add nothing;
// - open repeats (*, +, {n,}) add at most MaxExtraRepeats beyond their minimum, and no count
//   may exceed MaxCount;
// - only printable characters come out; a negated class draws from printable ASCII.
//
// Anything else (look-arounds, back-references, inline flags, control-character escapes), an
// invalid expression and a text longer than MaxLength throw std::invalid_argument, so the
// caller inserts nothing. The same generator state gives the same text.
class RegexTextGenerator {
public:
    static constexpr int MaxLength = 200;
    static constexpr int MaxPatternLength = 500;
    static constexpr int MaxCount = 50;
    static constexpr int MaxExtraRepeats = 2;
    static constexpr int MaxDepth = 16;

    static QString Generate(const QString& pattern, QRandomGenerator& random);

private:
    RegexTextGenerator(const QString& pattern, QRandomGenerator& random);

    QString Alternation(int depth);
    QString Sequence(int depth);
    // One atom's text, drawn afresh for every repeat; the reader stays after the atom.
    QString Atom(int depth);
    bool Quantifier(int& least, int& most);
    QList<QChar> ClassChars();
    QList<QChar> EscapeChars(bool inClass);
    QChar Pick(const QList<QChar>& candidates);
    [[noreturn]] void Fail(const char* why) const;

    bool AtEnd() const { return _pos >= _pattern.size(); }
    QChar Peek() const { return _pattern.at(_pos); }

    const QString _pattern;
    QRandomGenerator& _random;
    qsizetype _pos = 0;
};

// Decodes the character references of a text as a web page would: named ones of HTML's
// basic set (&lt; &gt; &amp; &quot; &apos; &nbsp;) and numeric ones (&#60; &#x3C;).
// Anything that is no complete reference stays as it is.
QString DecodeCharacterReferences(const QString& text);

} // namespace Corvane
