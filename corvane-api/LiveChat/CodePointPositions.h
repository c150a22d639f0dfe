#pragma once

#include <QStringView>

#include <vector>

namespace CorvaneApi::LiveChat {

// The service counts emote places in code points; a text's positions are UTF-16 code units.
// Maps one to the other, and a place beyond the text's end by the same shift as its last
// character (at most to the largest position). The text must outlive the object.
class CodePointPositions {
public:
    explicit CodePointPositions(QStringView text);

    qint32 First(qint32 codePoint) const { return Offset(codePoint); }
    // The last code unit of the code point, so a place ends after both halves of a surrogate pair.
    qint32 Last(qint32 codePoint) const;

private:
    void BuildTable();
    qint32 Offset(qint32 codePoint) const;

    QStringView text_;
    std::vector<qint32> offsets_; // empty: every code point is one code unit
};

} // namespace CorvaneApi::LiveChat
