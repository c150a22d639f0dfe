/*
 * Translates code point positions to UTF-16 positions. The constructor builds a table when it
 * meets the first surrogate pair; without one both numberings agree and lookups return their
 * argument.
 */
#include "LiveChat/CodePointPositions.h"

#include <algorithm>
#include <limits>

namespace CorvaneApi::LiveChat {

CodePointPositions::CodePointPositions(QStringView text) : text_(text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            BuildTable();
            return;
        }
    }
}

qint32 CodePointPositions::Last(qint32 codePoint) const
{
    const qint32 at = Offset(codePoint);
    // The sum is made in 64 bits because Offset can return the largest qint32.
    const bool pair = at >= 0 && qint64(at) + 1 < text_.size() && text_[at].isHighSurrogate() && text_[at + 1].isLowSurrogate();
    return pair ? at + 1 : at;
}

void CodePointPositions::BuildTable()
{
    offsets_.reserve(text_.size());
    for (qsizetype i = 0; i < text_.size(); ++i) {
        // A letter, an emoji pair and a letter give 0, 1, 3; a lone surrogate gets its own entry.
        offsets_.push_back(static_cast<qint32>(i));
        if (text_[i].isHighSurrogate() && i + 1 < text_.size() && text_[i + 1].isLowSurrogate())
            ++i;
    }
}

qint32 CodePointPositions::Offset(qint32 codePoint) const
{
    if (offsets_.empty() || codePoint < 0)
        return codePoint;
    if (codePoint < static_cast<qint32>(offsets_.size()))
        return offsets_[codePoint];
    // In that four-unit text code point 5 becomes 4 + (5 - 3) = 6.
    const qint64 beyond = qint64(text_.size()) + (qint64(codePoint) - qint64(offsets_.size()));
    return static_cast<qint32>(std::min<qint64>(beyond, std::numeric_limits<qint32>::max()));
}

} // namespace CorvaneApi::LiveChat
