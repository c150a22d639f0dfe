#pragma once

#include "Data/ChatEmoticon.h"
#include "Emotes/BttvEmotesRes.h"
#include "Emotes/Emote.h"
#include "Emotes/Emoticon.h"
#include "Emotes/FfzChanelEmoteRes.h"
#include "Emotes/FfzEmoteRes.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace CorvaneApi::LiveChat {

// Where the scan of live chat and that of the chat replay differ.
struct EmoteScanOptions {
    // Words are split at runs of any white space (replay) or at blanks and tabs (live chat).
    bool SplitAtAnyWhiteSpace = false;
    // Places that overlap an emote already in the message are left out (live chat) or kept.
    bool DropOverlapping = true;
    // The emote's word goes into ChatEmoticon::Code (live chat) or Code stays null.
    bool SetCode = true;
    // An emote of the second service gets its first image address as Source.
    bool SetFfzSource = true;
    // An emote of the second service is left out when one of its places starts where a place
    // of an emote already in the message starts.
    bool FfzStartCollision = true;

    static EmoteScanOptions LiveChat();
    static EmoteScanOptions Replay();
};

// Finds the emotes of the two independent emote services in a message text. Built once from
// their lookup lists and never changed afterwards, so parses on any thread may share one.
//
// Each word of the text (trimmed of white space) is looked up by its exact code: the first
// emote of the first service whose Code it is, else the first emote of the second service whose
// Name it is. A found emote not yet in the message is added with every place its code takes in
// the text, counted in UTF-16 code units. The code is matched as plain text, never as a pattern,
// and only as a whole word: an edge of the code that is a word character (a letter, a digit, a
// non-spacing mark or a connector such as '_') must not touch another word character, and an
// edge that is punctuation (":)", "(ditto)") must touch white space or the end of the text.
class EmoteScanner {
public:
    using BttvList = QList<std::shared_ptr<Emotes::Emote>>;
    using FfzList = QList<std::shared_ptr<Emotes::Emoticon>>;

    EmoteScanner() = default;
    EmoteScanner(BttvList bttv, FfzList ffz);
    EmoteScanner(const EmoteScanner&) = delete;
    EmoteScanner& operator=(const EmoteScanner&) = delete;

    const BttvList& Bttv() const { return bttv_; }
    const FfzList& Ffz() const { return ffz_; }

    // Adds the emotes found in `content` to `emoticons`, creating the list when there is none.
    void Scan(const QString& content, std::optional<QList<Data::ChatEmoticon>>& emoticons,
              const EmoteScanOptions& options) const;

    // The first service's lookup list: the global emotes, followed by the channel's when the
    // channel reply has a list. When either reply is missing, `previous` is kept.
    static BttvList MergeBttv(const std::shared_ptr<Emotes::BttvEmotesRes>& channel,
                              const std::shared_ptr<Emotes::BttvEmotesRes>& global, BttvList previous);

    // The second service's lookup list: the emotes of every set of the channel reply and then
    // of the global reply (live chat), or global first (replay), each in reply order.
    static FfzList MergeFfz(const std::shared_ptr<Emotes::FfzChanelEmoteRes>& channel,
                            const std::shared_ptr<Emotes::FfzEmoteRes>& global, bool channelFirst);

private:
    // One distinct code: the first emote of each service that has it.
    struct Code {
        QStringView text;
        quint32 hash = 0;
        qsizetype bttv = -1;
        qsizetype ffz = -1;
    };

    // Every word of every message is looked up, and most are no code, so the index first asks
    // two bit masks (the lengths and the first characters of the codes) and only then a
    // hash table with open addressing.
    void Add(const QString& text, qsizetype bttv, qsizetype ffz);
    const Code* Find(QStringView word) const;
    template <class IsSeparator>
    void ScanWords(const QString& content, std::optional<QList<Data::ChatEmoticon>>& emoticons,
                   const EmoteScanOptions& options, IsSeparator isSeparator) const;
    void ScanWord(const QString& content, const Code& code, std::optional<QList<Data::ChatEmoticon>>& emoticons,
                  const EmoteScanOptions& options) const;

    BttvList bttv_;
    FfzList ffz_;
    // The codes, kept here so the index's views stay valid whatever happens to the records.
    QList<QString> texts_;
    std::vector<Code> codes_;
    std::vector<qint32> slots_; // index into codes_, or -1; a power of two long
    quint64 lengths_ = 0;       // bit n: a code of n UTF-16 units (63: of 63 or more)
    quint64 firstChars_ = 0;    // bit n: a code whose first unit is n modulo 64
};

// The places where `code` stands as a whole word in `text` (see EmoteScanner), left to right
// and without overlapping one another.
QList<Data::EmoticonIndex> FindCodePlaces(QStringView text, QStringView code);

} // namespace CorvaneApi::LiveChat
