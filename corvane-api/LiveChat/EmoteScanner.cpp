/*
 * Finds third-party emote codes in a chat text and adds them, with their places, to the message's
 * emote list. The constructor puts the BTTV and FFZ codes into one open-addressing hash table; a
 * scan splits the text into words, looks each one up, and on a hit searches the whole text for
 * that code. The scan is const and writes just to the caller's list, which also serves as the
 * record of emotes already handled. The merge functions build the input lists, and their order
 * decides which emote wins a repeated code.
 */
#include "EmoteScanner.h"

#include "IRCHelper.h"


#include <algorithm>

namespace CorvaneApi::LiveChat {

using Data::ChatEmoticon;
using Data::EmoticaionServer;
using Data::EmoticonIndex;

namespace {

// A word character as regular expressions of the service's platform read \w: a letter, a
// non-spacing mark, a decimal digit or a connector punctuation, judged per UTF-16 code unit.
bool IsWordChar(QChar c)
{
    if (c.unicode() < 128)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    if (c.isLetter())
        return true;
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Number_DecimalDigit:
    case QChar::Punctuation_Connector:
        return true;
    default:
        return false;
    }
}

// Whether an edge character of the code may stand beside `neighbour` (null at the text's ends).
bool IsDelimited(QChar edge, const QChar* neighbour)
{
    if (!neighbour)
        return true;
    // The rule depends on the code's own edge: "Kappa" may touch punctuation, as in "Kappa!", but
    // ":)" needs white space or the text's end beside it, so "hi:)" has no place.
    if (IsWordChar(edge))
        return !IsWordChar(*neighbour);
    return neighbour->isSpace();
}

bool HasEmote(const QList<ChatEmoticon>& emoticons, const QString& id, EmoticaionServer type)
{
    return std::any_of(emoticons.begin(), emoticons.end(),
                       [&](const ChatEmoticon& e) { return e.Type == type && e.Id == id; });
}

// Compares first positions alone; places that overlap but start apart do not count here.
bool StartsWhereAnotherStarts(const QList<EmoticonIndex>& places, const QList<ChatEmoticon>& emoticons)
{
    for (const EmoticonIndex& place : places) {
        for (const ChatEmoticon& other : emoticons) {
            for (const EmoticonIndex& taken : other.Indexes) {
                if (taken.First == place.First)
                    return true;
            }
        }
    }
    return false;
}

QList<EmoticonIndex> PlacesOf(const QString& content, const QString& code,
                              const std::optional<QList<ChatEmoticon>>& emoticons, bool dropOverlapping)
{
    QList<EmoticonIndex> places = FindCodePlaces(content, code);
    if (dropOverlapping && emoticons) {
        // Places are tested against emotes already in the list, so whichever emote was added
        // earlier keeps the contested characters.
        places.removeIf([&](const EmoticonIndex& place) {
            return IRCHelper::CheckExisted(*emoticons, place.First, place.Last);
        });
    }
    return places;
}

void Append(std::optional<QList<ChatEmoticon>>& emoticons, ChatEmoticon emote)
{
    // The list is created with the first emote, so a text without a hit leaves an unset optional
    // unset.
    if (!emoticons)
        emoticons.emplace();
    emoticons->append(std::move(emote));
}

} // namespace

EmoteScanOptions EmoteScanOptions::LiveChat()
{
    return EmoteScanOptions{};
}

EmoteScanOptions EmoteScanOptions::Replay()
{
    EmoteScanOptions options;
    options.SplitAtAnyWhiteSpace = true;
    options.DropOverlapping = false;
    options.SetCode = false;
    return options;
}

namespace {

// FNV-1a over the UTF-16 units: cheap for the short words of chat.
quint32 HashOf(QStringView text)
{
    quint32 hash = 2166136261u;
    for (QChar c : text) {
        hash ^= c.unicode();
        // The product wraps modulo 2^32, which unsigned arithmetic guarantees and the hash relies
        // on.
        hash *= 16777619u;
    }
    return hash;
}

int LengthBit(qsizetype size)
{
    // Lengths of 63 and more share bit 63, which keeps the shift within a 64-bit mask.
    return static_cast<int>(std::min<qsizetype>(size, 63));
}

} // namespace

EmoteScanner::EmoteScanner(BttvList bttv, FfzList ffz) : bttv_(std::move(bttv)), ffz_(std::move(ffz))
{
    texts_.reserve(bttv_.size() + ffz_.size());
    codes_.reserve(bttv_.size() + ffz_.size());
    // The slot count is a power of two, so that hash & mask picks a slot, and at least twice the
    // number of emotes, so that probing meets an empty slot and ends. Nine emotes need 18, which
    // gives 32 slots.
    size_t slotCount = 16;
    while (slotCount < 2 * static_cast<size_t>(bttv_.size() + ffz_.size()))
        slotCount *= 2;
    slots_.assign(slotCount, -1);
    // BTTV and FFZ codes share the table; -1 marks the side an entry does not have. Null list
    // entries are skipped, but the indexes still refer to the full lists.
    for (qsizetype i = 0; i < bttv_.size(); ++i) {
        if (bttv_[i])
            Add(bttv_[i]->Code, i, -1);
    }
    for (qsizetype i = 0; i < ffz_.size(); ++i) {
        if (ffz_[i])
            Add(ffz_[i]->Name, -1, i);
    }
}

void EmoteScanner::Add(const QString& text, qsizetype bttv, qsizetype ffz)
{
    if (text.isEmpty())
        return;
    const quint32 hash = HashOf(text);
    const size_t mask = slots_.size() - 1;
    size_t slot = hash & mask;
    // Linear probing: step to the next slot, wrapping at the end, until the same text or an empty
    // slot turns up. Entries are not removed, so an empty slot proves the text is new.
    for (; slots_[slot] >= 0; slot = (slot + 1) & mask) {
        Code& known = codes_[static_cast<size_t>(slots_[slot])];
        if (known.hash == hash && known.text == text) {
            // The first emote of a code stays, as a front-to-back search would find it.
            if (known.bttv < 0)
                known.bttv = bttv;
            if (known.ffz < 0)
                known.ffz = ffz;
            return;
        }
    }
    texts_.append(text);
    // The view refers to the characters owned by the string in texts_, not to the emote's string;
    // growing the list moves the string objects but not their heap characters.
    codes_.push_back(Code{QStringView(texts_.last()), hash, bttv, ffz});
    slots_[slot] = static_cast<qint32>(codes_.size() - 1);
    lengths_ |= quint64(1) << LengthBit(text.size());
    firstChars_ |= quint64(1) << (text.front().unicode() % 64);
}

// The word must not be empty, since its first character is read at once.
const EmoteScanner::Code* EmoteScanner::Find(QStringView word) const
{
    // Two bit masks turn away most ordinary words before hashing. They can only rule a word out:
    // "a" (97) and "!" (33) both fall on bit 33, so a pass still needs the table lookup.
    const bool mayBeCode = (lengths_ & (quint64(1) << LengthBit(word.size())))
                           && (firstChars_ & (quint64(1) << (word.front().unicode() % 64)));
    if (!mayBeCode)
        return nullptr;
    const quint32 hash = HashOf(word);
    const size_t mask = slots_.size() - 1;
    for (size_t slot = hash & mask; slots_[slot] >= 0; slot = (slot + 1) & mask) {
        const Code& code = codes_[static_cast<size_t>(slots_[slot])];
        if (code.hash == hash && code.text == word)
            return &code;
    }
    return nullptr;
}

void EmoteScanner::Scan(const QString& content, std::optional<QList<ChatEmoticon>>& emoticons,
                        const EmoteScanOptions& options) const
{
    if (codes_.empty())
        return;
    if (options.SplitAtAnyWhiteSpace)
        ScanWords(content, emoticons, options, [](QChar c) { return c.isSpace(); });
    else
        ScanWords(content, emoticons, options, [](QChar c) { return c == u' ' || c == u'\t'; });
}

template <class IsSeparator>
void EmoteScanner::ScanWords(const QString& content, std::optional<QList<ChatEmoticon>>& emoticons,
                             const EmoteScanOptions& options, IsSeparator isSeparator) const
{
    const QChar* const begin = content.constData();
    const qsizetype size = content.size();
    qsizetype i = 0;
    while (i < size) {
        while (i < size && isSeparator(begin[i]))
            ++i;
        const qsizetype start = i;
        while (i < size && !isSeparator(begin[i]))
            ++i;
        if (i == start)
            continue;
        QStringView word(begin + start, i - start);
        // When only space and tab separate words, other white space can cling to one: a line feed
        // before "Kappa" is trimmed here so the code is still found. Inside a word it stays, and
        // the word is looked up whole.
        if (word.front().isSpace() || word.back().isSpace())
            word = word.trimmed();
        if (word.isEmpty())
            continue;
        // The word serves just to pick the code; the places are searched in the full content, so
        // positions count from its start.
        if (const Code* code = Find(word))
            ScanWord(content, *code, emoticons, options);
    }
}

void EmoteScanner::ScanWord(const QString& content, const Code& code, std::optional<QList<ChatEmoticon>>& emoticons,
                            const EmoteScanOptions& options) const
{
    // A code known to both services is taken as BTTV, and its FFZ entry is not looked at.
    if (code.bttv >= 0) {
        const Emotes::Emote& emote = *bttv_[code.bttv];
        // The first hit already recorded every place of the code, so a repeated word must not add
        // the emote again.
        if (emoticons && HasEmote(*emoticons, emote.Id, EmoticaionServer::BTTV))
            return;
        ChatEmoticon chat;
        chat.Type = EmoticaionServer::BTTV;
        chat.Id = emote.Id;
        if (options.SetCode)
            chat.Code = emote.Code;
        // This list may come back empty when each place overlaps an earlier emote; the emote is
        // added all the same.
        chat.Indexes = PlacesOf(content, emote.Code, emoticons, options.DropOverlapping);
        Append(emoticons, std::move(chat));
        return;
    }
    const Emotes::Emoticon& emoticon = *ffz_[code.ffz];
    const QString id = emoticon.Id ? QString::number(*emoticon.Id) : QString();
    if (emoticons && HasEmote(*emoticons, id, EmoticaionServer::FFZ))
        return;
    ChatEmoticon chat;
    chat.Type = EmoticaionServer::FFZ;
    chat.Id = id;
    if (options.SetCode)
        chat.Code = emoticon.Name;
    if (options.SetFfzSource && !emoticon.Urls.IsEmpty())
        chat.Source = emoticon.Urls.begin()->second;
    chat.Indexes = PlacesOf(content, emoticon.Name, emoticons, options.DropOverlapping);
    // Checked before the emote joins the list, so it cannot collide with itself. One shared start
    // discards the whole emote, including its places elsewhere.
    if (options.FfzStartCollision && emoticons && StartsWhereAnotherStarts(chat.Indexes, *emoticons))
        return;
    Append(emoticons, std::move(chat));
}

EmoteScanner::BttvList EmoteScanner::MergeBttv(const std::shared_ptr<Emotes::BttvEmotesRes>& channel,
                                              const std::shared_ptr<Emotes::BttvEmotesRes>& global, BttvList previous)
{
    // Both replies are needed for a new list; if either is null the previous one is kept as it
    // was.
    if (!channel || !global)
        return previous;
    // Global emotes come first, so for a code in both lists the scanner keeps the global one.
    BttvList merged = global->Emotes;
    merged.append(channel->Emotes);
    return merged;
}

EmoteScanner::FfzList EmoteScanner::MergeFfz(const std::shared_ptr<Emotes::FfzChanelEmoteRes>& channel,
                                            const std::shared_ptr<Emotes::FfzEmoteRes>& global, bool channelFirst)
{
    FfzList merged;
    const auto add = [&merged](const Emotes::ReplyOrderMap<std::shared_ptr<Emotes::Set>>& sets) {
        for (const auto& [id, set] : sets) {
            if (set)
                merged.append(set->Emoticons);
        }
    };
    // Unlike the BTTV merge, a null reply is just left out. The order matters for names in both
    // replies, as the scanner keeps the first.
    if (channelFirst) {
        if (channel)
            add(channel->Sets);
        if (global)
            add(global->Sets);
    } else {
        if (global)
            add(global->Sets);
        if (channel)
            add(channel->Sets);
    }
    return merged;
}

QList<EmoticonIndex> FindCodePlaces(QStringView text, QStringView code)
{
    QList<EmoticonIndex> places;
    if (code.isEmpty() || code.size() > text.size())
        return places;
    const QChar* const data = text.data();
    const qsizetype last = text.size() - code.size(); // the last place a code can start
    qsizetype at = 0;
    while (at <= last) {
        // Chat texts are short: a plain search beats the library's for them.
        if (data[at] != code.front() || QStringView(data + at, code.size()) != code) {
            ++at;
            continue;
        }
        const qsizetype end = at + code.size();
        const bool delimited = IsDelimited(code.front(), at > 0 ? data + at - 1 : nullptr)
                               && IsDelimited(code.back(), end < text.size() ? data + end : nullptr);
        if (delimited) {
            // Both ends are inclusive UTF-16 positions: "ab" in "ab ab" gives 0 to 1 and 3 to 4.
            places.append({static_cast<qint32>(at), static_cast<qint32>(end - 1)});
            // Continuing after the match keeps the places of one code from overlapping; a rejected
            // match moves on by one unit, since a valid one may start inside it.
            at = end;
        } else {
            ++at;
        }
    }
    return places;
}

} // namespace CorvaneApi::LiveChat
