// Parsing live chat lines into chat messages, the work the chat client does for every line it
// receives. The corpus is 100,000 lines shaped like the service's (every tag, badges, service
// emotes with their places, emoji, words of the two independent emote services), made with a
// fixed seed, parsed on one core with a few hundred codes of each emote service loaded.
// Prints lines parsed per second.

#include "Badges/BadgesResponse.h"
#include "Emotes/Emote.h"
#include "Emotes/Emoticon.h"
#include "IRCHelper.h"
#include "LiveChat/EmoteScanner.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

namespace IRCHelper = CorvaneApi::IRCHelper;
using CorvaneApi::LiveChat::EmoteScanner;

constexpr int kLines = 100000;
// Emotes loads this many codes for each service and Text draws its indexes below the same bound,
// so every emote word in the corpus has a loaded code.
constexpr int kCodesPerService = 300;

// A small fixed-seed generator, so every run parses the same corpus.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint32_t Next()
    {
        // A linear congruential step; the unsigned product wraps modulo 2^64 by design. The low
        // bits of such a generator repeat after short periods, so the shift by 33 returns only the
        // top 31.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state_ >> 33);
    }
    // Gives 0 to n - 1. n must be above zero, since the remainder by zero is undefined.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint64_t state_;
};

QString BttvCode(int i) { return QStringLiteral("bttvEmote%1").arg(i); }
QString FfzCode(int i) { return QStringLiteral("FfzFace%1").arg(i); }

std::shared_ptr<const EmoteScanner> Emotes()
{
    EmoteScanner::BttvList bttv;
    EmoteScanner::FfzList ffz;
    for (int i = 0; i < kCodesPerService; ++i) {
        auto emote = std::make_shared<CorvaneApi::Emotes::Emote>();
        // Pads the index to 22 hexadecimal digits, so every id has 24 characters: 255 becomes
        // "5f", twenty zeros and "ff".
        emote->Id = QStringLiteral("5f%1").arg(i, 22, 16, QLatin1Char('0'));
        // Every tenth code is made of punctuation and digits, such as ":20)", while its neighbour
        // is "bttvEmote21". Text repeats this rule when it picks a word; if the two differed,
        // those words would match no loaded code.
        emote->Code = i % 10 == 0 ? QStringLiteral(":%1)").arg(i) : BttvCode(i);
        bttv.append(emote);
        auto emoticon = std::make_shared<CorvaneApi::Emotes::Emoticon>();
        emoticon->Id = 100000 + i;
        emoticon->Name = FfzCode(i);
        emoticon->Urls.Insert(QStringLiteral("1"), QStringLiteral("//cdn.example/emote/%1/1").arg(100000 + i));
        emoticon->Urls.Insert(QStringLiteral("2"), QStringLiteral("//cdn.example/emote/%1/2").arg(100000 + i));
        ffz.append(emoticon);
    }
    return std::make_shared<const EmoteScanner>(bttv, ffz);
}

std::shared_ptr<const CorvaneApi::Badges::v1::BadgesResponse> BadgeSets(const QStringList& names)
{
    auto sets = std::make_shared<CorvaneApi::Badges::v1::BadgesResponse>();
    for (const QString& name : names) {
        auto set = std::make_shared<CorvaneApi::Badges::v1::BadgeData>();
        // Every set gets the same versions, which include each version number used by the badges
        // in Corpus.
        for (const char* version : {"0", "1", "3", "6", "12", "24", "100", "1000"}) {
            auto badge = std::make_shared<CorvaneApi::Badges::v1::Badge>();
            badge->ImageUrl1X = QUrl(QStringLiteral("https://static-cdn.example/badges/v1/%1-%2/1").arg(name, version));
            badge->Title = name;
            set->Versions.insert(QString::fromLatin1(version), badge);
        }
        sets->BadgeSets.insert(name, set);
    }
    return sets;
}

// One message text of words and emotes; the service's own emotes get places in code points.
QString Text(Random& random, QString* emotesTag)
{
    static const QStringList words{"hello", "lol", "that", "was", "insane", "gg", "wp", "chat", "is", "this",
                                   "real", "no", "way", "what", "a", "play", "let's", "go", "nice", "clip"};
    static const QStringList serviceEmotes{"Kappa", "PogChamp", "LUL", "BibleThump", "Kreygasm"};
    static const QStringList emoji{QString::fromUtf8("\xF0\x9F\x98\x82"), QString::fromUtf8("\xF0\x9F\x94\xA5"),
                                   QString::fromUtf8("\xE2\x9D\xA4\xEF\xB8\x8F"),
                                   QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD")};
    QStringList parts;
    QStringList places[5];
    int codePoint = 0;
    // Between 3 and 14 words.
    const int count = 3 + random.Below(12);
    for (int w = 0; w < count; ++w) {
        QString word;
        // Out of 20 equal draws, 2 give a service emote, 2 an emoji, 1 a code of each independent
        // service, and the other 14 a plain word.
        const int kind = random.Below(20);
        if (kind < 2) {
            const int e = random.Below(serviceEmotes.size());
            word = serviceEmotes[e];
            // Both ends are inclusive: "Kappa" at the start of the text gives "0-4". The emote
            // names are ASCII, so size() equals their number of code points.
            places[e] << QStringLiteral("%1-%2").arg(codePoint).arg(codePoint + word.size() - 1);
        } else if (kind < 4) {
            word = emoji[random.Below(emoji.size())];
        } else if (kind < 5) {
            const int i = random.Below(kCodesPerService);
            word = i % 10 == 0 ? QStringLiteral(":%1)").arg(i) : BttvCode(i);
        } else if (kind < 6) {
            word = FfzCode(random.Below(kCodesPerService));
        } else {
            word = words[random.Below(words.size())];
        }
        parts << word;
        // QString counts UTF-16 units, so a character stored as a surrogate pair would count as
        // two; toUcs4 counts it once, which keeps the places after an emoji right. The 1 is for
        // the joining space.
        codePoint += static_cast<int>(word.toUcs4().size()) + 1;
    }
    QStringList tag;
    // Runs parallel to serviceEmotes and places, so the three must keep one order. "Kappa PogChamp
    // Kappa" yields "25:0-4,15-19/88:6-13": commas join the places of one emote, slashes join the
    // emotes.
    static const char* ids[] = {"25", "88", "425618", "86", "41"};
    for (int e = 0; e < 5; ++e) {
        if (!places[e].isEmpty())
            tag << QStringLiteral("%1:%2").arg(QLatin1String(ids[e]), places[e].join(u','));
    }
    *emotesTag = tag.join(u'/');
    return parts.join(u' ');
}

QStringList Corpus()
{
    // The seed and the sequence of draws together fix the corpus. Adding or removing a draw
    // changes what follows it, and figures from before and after are then no longer for the same
    // text.
    Random random(20240229);
    static const QStringList badges{"", "subscriber/12", "subscriber/3,premium/1", "moderator/1,subscriber/24",
                                    "vip/1,bits/1000", "sub-gifter/6,subscriber/6", "broadcaster/1"};
    QStringList lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        QString emotes;
        const QString text = Text(random, &emotes);
        const QString login = QStringLiteral("viewer_%1").arg(random.Below(5000));
        const QString badge = badges[random.Below(badges.size())];
        // Each arg call fills the lowest-numbered markers still left, so the order of the calls
        // matters: the nine strings take %1 to %9, the time %10, the user id %11, and login and
        // text %12 and %13. The login fills its marker everywhere it occurs. The message text goes
        // in with the last call, so no later call searches it for markers.
        lines << QStringLiteral("@badge-info=%1;badges=%2;client-nonce=%3;color=#%4;display-name=%5;emotes=%6;"
                                "first-msg=0;flags=;id=%7-4977-403a-8a94-33c6bac34fb8;mod=%8;returning-chatter=0;"
                                "room-id=12826;subscriber=%9;tmi-sent-ts=%10;turbo=0;user-id=%11;user-type= "
                                ":%12!%12@%12.tmi.twitch.tv PRIVMSG #somechannel :%13")
                     .arg(badge.startsWith(QLatin1String("sub")) ? QStringLiteral("subscriber/14") : QString(), badge,
                          QString::number(random.Next(), 16), QString::number(random.Next() & 0xFFFFFF, 16),
                          login.toUpper(), emotes, QString::number(random.Next(), 16),
                          QString::number(random.Below(2)), QString::number(random.Below(2)))
                     .arg(1700000000000LL + i * 37)
                     .arg(random.Below(900000000) + 10000000)
                     .arg(login, text);
    }
    return lines;
}

void BM_ParseChatLines(benchmark::State& state)
{
    // The corpus, badges and emote scanner are built before the timed loop, so their cost stays
    // out of the result.
    const QStringList lines = Corpus();
    IRCHelper::ParseSources sources;
    sources.TwitchBadges = BadgeSets({"subscriber", "bits"});
    sources.GlobalBadges = BadgeSets({"subscriber", "premium", "moderator", "vip", "bits", "sub-gifter", "broadcaster"});
    sources.Emotes = Emotes();
    int64_t emotes = 0;
    for (auto _ : state) {
        for (const QString& line : lines) {
            const CorvaneApi::Data::ChatMessage message = IRCHelper::ParseMessage(line, sources);
            // A message without an emote list adds nothing. The sum runs over all iterations,
            // which is why the counter below divides by iterations times lines.
            emotes += message.Emoticons ? message.Emoticons->size() : 0;
            // Makes the compiler treat the message as used, so it cannot drop the parsing as dead
            // work.
            benchmark::DoNotOptimize(message);
        }
    }
    // One item is one line, which lets the library report lines per second; the time itself is for
    // a pass over the whole corpus.
    state.SetItemsProcessed(state.iterations() * lines.size());
    state.counters["emotes/line"] =
        static_cast<double>(emotes) / static_cast<double>(state.iterations() * lines.size());
}
BENCHMARK(BM_ParseChatLines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
