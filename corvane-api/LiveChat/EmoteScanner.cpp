#include "EmoteScanner.h"

#include "IRCHelper.h"

#include <QHashFunctions>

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
    if (IsWordChar(edge))
        return !IsWordChar(*neighbour);
    return neighbour->isSpace();
}

bool HasEmote(const QList<ChatEmoticon>& emoticons, const QString& id, EmoticaionServer type)
{
    return std::any_of(emoticons.begin(), emoticons.end(),
                       [&](const ChatEmoticon& e) { return e.Type == type && e.Id == id; });
}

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
        places.removeIf([&](const EmoticonIndex& place) {
            return IRCHelper::CheckExisted(*emoticons, place.First, place.Last);
        });
    }
    return places;
}

void Append(std::optional<QList<ChatEmoticon>>& emoticons, ChatEmoticon emote)
{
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

size_t EmoteScanner::ViewHash::operator()(QStringView v) const noexcept
{
    return qHash(v);
}

EmoteScanner::EmoteScanner(BttvList bttv, FfzList ffz) : bttv_(std::move(bttv)), ffz_(std::move(ffz))
{
    bttvCodes_.reserve(bttv_.size());
    for (const auto& emote : bttv_)
        bttvCodes_.append(emote ? emote->Code : QString());
    ffzNames_.reserve(ffz_.size());
    for (const auto& emoticon : ffz_)
        ffzNames_.append(emoticon ? emoticon->Name : QString());
    // try_emplace keeps the first emote of a code, as a front-to-back search would find it.
    for (qsizetype i = 0; i < bttvCodes_.size(); ++i) {
        if (!bttvCodes_[i].isEmpty()) {
            bttvIndex_.try_emplace(QStringView(bttvCodes_[i]), i);
            longestCode_ = std::max(longestCode_, bttvCodes_[i].size());
        }
    }
    for (qsizetype i = 0; i < ffzNames_.size(); ++i) {
        if (!ffzNames_[i].isEmpty()) {
            ffzIndex_.try_emplace(QStringView(ffzNames_[i]), i);
            longestCode_ = std::max(longestCode_, ffzNames_[i].size());
        }
    }
}

void EmoteScanner::Scan(const QString& content, std::optional<QList<ChatEmoticon>>& emoticons,
                        const EmoteScanOptions& options) const
{
    if (bttvIndex_.empty() && ffzIndex_.empty())
        return;
    const auto isSeparator = [&](QChar c) {
        return options.SplitAtAnyWhiteSpace ? c.isSpace() : (c == u' ' || c == u'\t');
    };
    const QChar* const begin = content.constData();
    const qsizetype size = content.size();
    qsizetype i = 0;
    while (i < size) {
        while (i < size && isSeparator(begin[i]))
            ++i;
        const qsizetype start = i;
        while (i < size && !isSeparator(begin[i]))
            ++i;
        if (i > start) {
            const QStringView word = QStringView(begin + start, i - start).trimmed();
            if (!word.isEmpty() && word.size() <= longestCode_)
                ScanWord(content, word, emoticons, options);
        }
    }
}

void EmoteScanner::ScanWord(const QString& content, QStringView word,
                            std::optional<QList<ChatEmoticon>>& emoticons, const EmoteScanOptions& options) const
{
    if (const auto found = bttvIndex_.find(word); found != bttvIndex_.end()) {
        const Emotes::Emote& emote = *bttv_[found->second];
        if (emoticons && HasEmote(*emoticons, emote.Id, EmoticaionServer::BTTV))
            return;
        ChatEmoticon chat;
        chat.Type = EmoticaionServer::BTTV;
        chat.Id = emote.Id;
        if (options.SetCode)
            chat.Code = emote.Code;
        chat.Indexes = PlacesOf(content, emote.Code, emoticons, options.DropOverlapping);
        Append(emoticons, std::move(chat));
        return;
    }
    const auto found = ffzIndex_.find(word);
    if (found == ffzIndex_.end())
        return;
    const Emotes::Emoticon& emoticon = *ffz_[found->second];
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
    if (options.FfzStartCollision && emoticons && StartsWhereAnotherStarts(chat.Indexes, *emoticons))
        return;
    Append(emoticons, std::move(chat));
}

EmoteScanner::BttvList EmoteScanner::MergeBttv(const std::shared_ptr<Emotes::BttvEmotesRes>& channel,
                                              const std::shared_ptr<Emotes::BttvEmotesRes>& global, BttvList previous)
{
    if (!channel || !global)
        return previous;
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
    if (code.isEmpty())
        return places;
    const QChar* const data = text.data();
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(code, from);
        if (at < 0)
            break;
        const qsizetype end = at + code.size();
        const bool delimited = IsDelimited(code.front(), at > 0 ? data + at - 1 : nullptr)
                               && IsDelimited(code.back(), end < text.size() ? data + end : nullptr);
        if (delimited) {
            places.append({static_cast<qint32>(at), static_cast<qint32>(end - 1)});
            from = end;
        } else {
            from = at + 1;
        }
    }
    return places;
}

} // namespace CorvaneApi::LiveChat
