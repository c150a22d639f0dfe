/*
 * Tests the reading of chat lines, from splitting frames and tags to parsed messages, moderation
 * lines, sent times and emote places. In the fixture-driven part a case file is read, Parse builds
 * the badge and emote sources from it, runs the parser it names and describes the outcome as JSON,
 * which is then compared or written back. The other tests build IrcLine and EmoteScanner objects
 * directly. The time zone is state of the whole process, so tests whose results depend on it hold
 * an InTimeZone while they parse.
 */
#include "Emotes/Emote.h"
#include "Emotes/Emoticon.h"
#include "IRCHelper.h"
#include "JsonCases.h"
#include "LiveChat/EmoteScanner.h"
#include "LiveChat/IrcLine.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <ctime>

// Each file under tests/fixtures/irc holds one parse: "line" is a received line; "parse" is
// "message" (the default) or "usernotice"; "channel badges" and "global badges" are badge-set
// replies, "bttv" and "ffz" the emote lookup lists of the two emote services (each optional).
// "expected" is the parsed record as JSON (ChatMessage or UserNotice, without the raw line,
// which must equal "line" whenever the text was read), null for no result, or {"error": true}
// when the parse must fail. Times are those of the UTC time zone. CORVANE_REWRITE_FIXTURES=1
// writes the actual results into the files instead of comparing them.

namespace {

namespace Json = CorvaneApi::Json;
namespace Data = CorvaneApi::Data;
namespace IRCHelper = CorvaneApi::IRCHelper;
using CorvaneApi::LiveChat::EmoteScanner;
using CorvaneApi::LiveChat::IrcLine;

// Runs a test with the process in the UTC time zone, so times of day do not depend on the
// machine; the zone it had is restored afterwards.
class InTimeZone {
public:
    // qgetenv gives an empty value both for an unset variable and for one set to nothing, so had_
    // keeps the difference. Both members are initialised before the body overwrites TZ.
    explicit InTimeZone(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // The C library reads TZ again here; changing the variable alone need not affect a zone
        // that was already loaded.
        tzset();
    }
    ~InTimeZone()
    {
        // A variable that was not set must be removed again, because an empty TZ is a setting of
        // its own.
        if (had_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool had_;
    QByteArray previous_;
};

// A null pointer stands for a source the fixture does not mention, which differs from a source
// that is present but has no entries.
template <class T>
std::shared_ptr<const T> ReadOptional(const Json::Value& fixture, const char* key)
{
    if (!fixture.contains(key))
        return nullptr;
    return std::make_shared<const T>(Json::FromJson<T>(fixture[key]));
}

IRCHelper::ParseSources SourcesOf(const Json::Value& fixture)
{
    IRCHelper::ParseSources sources;
    sources.TwitchBadges = ReadOptional<CorvaneApi::Badges::v1::BadgesResponse>(fixture, "channel badges");
    sources.GlobalBadges = ReadOptional<CorvaneApi::Badges::v1::BadgesResponse>(fixture, "global badges");
    EmoteScanner::BttvList bttv;
    EmoteScanner::FfzList ffz;
    if (fixture.contains("bttv"))
        Json::Read(fixture["bttv"], bttv);
    if (fixture.contains("ffz"))
        Json::Read(fixture["ffz"], ffz);
    // The scanner is built even when neither list is given, so the parser always gets one here, if
    // need be with nothing to find.
    sources.Emotes = std::make_shared<const EmoteScanner>(bttv, ffz);
    return sources;
}

// The message as the fixtures write it: every member but the raw line, checked on its own.
Json::Value Describe(const Data::ChatMessage& message, const QString& line)
{
    // A message without text must have no raw line either. The check sits here, outside the
    // compared JSON, so it also runs when the fixtures are being rewritten.
    EXPECT_EQ(message.Src, message.Content.isNull() ? QString() : line);
    Json::Value described = Json::ToJson(message);
    // Taken out because it would only repeat the fixture's own "line".
    described.erase("Src");
    return described;
}

Json::Value Parse(const Json::Value& fixture)
{
    const QString line = QString::fromStdString(fixture["line"].get<std::string>());
    const IRCHelper::ParseSources sources = SourcesOf(fixture);
    try {
        if (fixture.value("parse", std::string("message")) == "usernotice") {
            const std::optional<Data::UserNotice> notice = IRCHelper::ParseUserNotice(line, sources);
            if (!notice)
                return nullptr;
            // "Message" is always present and stays null for a notice without a text, so a fixture
            // has to state that case openly.
            Json::Value described{{"Notice", notice->Notice.toStdString()}, {"Message", nullptr}};
            if (notice->Message)
                described["Message"] = Describe(*notice->Message, line);
            return described;
        }
        return Describe(IRCHelper::ParseMessage(line, sources), line);
    } catch (const std::runtime_error&) {
        // Only std::runtime_error counts as the expected failure. Others, such as
        // std::invalid_argument, which is a logic_error, leave this function and fail the test.
        return Json::Value{{"error", true}};
    }
}

class IrcParseFixture : public testing::TestWithParam<std::string> {};

TEST_P(IrcParseFixture, ParsesAsExpected)
{
    // Lives to the end of the test, so the parse below runs in UTC.
    const InTimeZone utc("UTC");
    const QString path = CorvaneTest::CasePath(QStringLiteral("irc"), GetParam());
    const Json::Value fixture = JsonCases::ReadCase(path);
    // This comes before the rewriting, so even a new case file needs an "expected" entry, with any
    // value, before its result can be written.
    ASSERT_TRUE(fixture.contains("line") && fixture.contains("expected")) << "a case needs line and expected";

    JsonCases::ExpectOrRewrite(path, fixture, Parse(fixture));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, IrcParseFixture, testing::ValuesIn(CorvaneTest::CaseNames(QStringLiteral("irc"))),
                         CorvaneTest::CaseTestName);

// ---- Lines and frames ------------------------------------------------------------------------

TEST(IrcLineTest, SplitsTagsPrefixCommandAndParameters)
{
    // The last parameter begins at the first colon that follows a blank and runs to the end, so
    // its inner colon and double blank are kept. The login is the part between the exclamation
    // mark and the at sign. In tag b the escape \s stands for a blank.
    const IrcLine line(QStringLiteral("@a=1;b=x\\sy :nick!user@host PRIVMSG #chan :hello :there  friend"));
    EXPECT_EQ(line.Command().toString(), "PRIVMSG");
    EXPECT_EQ(line.Prefix().toString(), "nick!user@host");
    EXPECT_EQ(line.Login().toString(), "user");
    ASSERT_EQ(line.ParamCount(), 2);
    EXPECT_EQ(line.Param(0).toString(), "#chan");
    EXPECT_EQ(line.Param(1).toString(), "hello :there  friend");
    EXPECT_EQ(line.Tag(QLatin1StringView("b")), "x y");
    // A tag that is not there gives no value, which is not the same as an empty one.
    EXPECT_EQ(line.Tag(QLatin1StringView("c")), std::nullopt);

    const IrcLine bare(QStringLiteral("PING :tmi.twitch.tv"));
    EXPECT_EQ(bare.Command().toString(), "PING");
    // The static form finds the command in raw text and has to step over tags and prefix,
    // whichever of them are present.
    EXPECT_EQ(IrcLine::CommandOf(QStringLiteral("@x=1 :a.b RECONNECT")).toString(), "RECONNECT");
    EXPECT_EQ(IrcLine::CommandOf(QStringLiteral(":tmi.twitch.tv 001 justinfan1 :Welcome")).toString(), "001");
}

TEST(IrcLineTest, UnescapesTagValues)
{
    // The text has to be read from left to right. In a\\sb the first two backslashes make one
    // backslash and the s is then plain; replacing \s first would turn it into a blank. An unknown
    // escape loses its backslash and keeps the letter, and a single backslash at the end is
    // dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},         {"a\\sb", "a b"},      {"a\\:b", "a;b"},      {"a\\\\sb", "a\\sb"},
        {"cr\\rlf\\n", "cr\rlf\n"}, {"odd\\x", "oddx"},    {"trailing\\", "trailing"},
        {"", ""},
    };
    for (const auto& [raw, expected] : cases)
        EXPECT_EQ(IrcLine::UnescapeTagValue(QString::fromUtf8(raw)), QString::fromUtf8(expected)) << raw;
}

TEST(IrcLineTest, SplitsFramesAtLineBreaks)
{
    // Both a line feed alone and CR LF end a line, and empty lines are left out. A carriage return
    // on its own is no line break and stays in the text, as in "a\rb".
    EXPECT_EQ(IrcLine::SplitFrame(QStringLiteral("one")), QStringList({"one"}));
    EXPECT_EQ(IrcLine::SplitFrame(QStringLiteral("one\r\ntwo\r\n")), QStringList({"one", "two"}));
    EXPECT_EQ(IrcLine::SplitFrame(QStringLiteral("one\ntwo\r\n\r\nthree")), QStringList({"one", "two", "three"}));
    EXPECT_EQ(IrcLine::SplitFrame(QStringLiteral("a\rb\n")), QStringList({"a\rb"}));
    EXPECT_TRUE(IrcLine::SplitFrame(QStringLiteral("\r\n\n")).isEmpty());
}

// ---- Moderation lines ------------------------------------------------------------------------

TEST(IrcModerationTest, ClearChatBanNoticeAndNoticeTargetsAreComparedExactly)
{
    const IrcLine ban(QStringLiteral("@ban-duration=600;room-id=1;target-user-id=42;tmi-sent-ts=1 "
                                     ":tmi.twitch.tv CLEARCHAT #chan :Viewer_1"));
    EXPECT_EQ(IRCHelper::ParseClearChat(ban).UserId, "42");
    // The target is "Viewer_1" in the line and "viewer_1" in the call, so case is ignored. The 600
    // comes from the ban-duration tag.
    EXPECT_EQ(IRCHelper::ParseBanNotice(ban, QStringLiteral("viewer_1")), "You have been banned for 600s.");
    // A login that merely contains the target's, or is contained in it, is someone else.
    EXPECT_EQ(IRCHelper::ParseBanNotice(ban, QStringLiteral("viewer")), std::nullopt);
    EXPECT_EQ(IRCHelper::ParseBanNotice(ban, QStringLiteral("viewer_12")), std::nullopt);
    // An empty own login must not match anyone, so it gets no notice.
    EXPECT_EQ(IRCHelper::ParseBanNotice(ban, QString()), std::nullopt);

    // Without a ban-duration tag there is no number of seconds to report, and no text is given.
    const IrcLine permanent(QStringLiteral("@room-id=1;target-user-id=42 :tmi.twitch.tv CLEARCHAT #chan :viewer_1"));
    EXPECT_EQ(IRCHelper::ParseBanNotice(permanent, QStringLiteral("viewer_1")), std::nullopt);

    const IrcLine all(QStringLiteral("@room-id=1;tmi-sent-ts=1 :tmi.twitch.tv CLEARCHAT #chan"));
    EXPECT_EQ(IRCHelper::ParseClearChat(all).UserId, "");
    // A null QString compares equal to an empty one, so the line above cannot tell them apart. For
    // a clear without a target the id has to be empty but not null.
    EXPECT_FALSE(IRCHelper::ParseClearChat(all).UserId.isNull());

    // The id has an escaped blank at each end. They have to be unescaped first and then trimmed to
    // leave "3b1f-aa".
    const IrcLine deleted(QStringLiteral("@login=x;target-msg-id=\\s3b1f-aa\\s;tmi-sent-ts=1 :tmi.twitch.tv CLEARMSG #chan :oops"));
    EXPECT_EQ(IRCHelper::ParseClearMsg(deleted).MsgId, "3b1f-aa");

    const IrcLine notice(QStringLiteral("@msg-id=slow_on :tmi.twitch.tv NOTICE #Chan :This room is now in slow mode."));
    // "#Chan" matches "chan" without regard to case. Part of the name is not enough, and a notice
    // addressed to "*" belongs to no channel.
    EXPECT_EQ(IRCHelper::ParseNotice(notice, QStringLiteral("chan")), "This room is now in slow mode.");
    EXPECT_EQ(IRCHelper::ParseNotice(notice, QStringLiteral("cha")), std::nullopt);
    EXPECT_EQ(IRCHelper::ParseNotice(IrcLine(QStringLiteral(":tmi.twitch.tv NOTICE * :Login authentication failed")),
                                     QStringLiteral("chan")),
              std::nullopt);
}

// ---- Times ---------------------------------------------------------------------------------

TEST(IrcTimeTest, SentTimeIsTheLocalTimeOfDay)
{
    // 2023-11-14 22:13:20.123 UTC
    const qint64 sent = 1700000000123;
    {
        // Each block has its own zone object, so the first zone is undone before the second is
        // set.
        const InTimeZone utc("UTC");
        // 1700000000 seconds leave 80000 after whole days of 86400, which is 22:13:20; the 123
        // milliseconds are kept.
        EXPECT_EQ(IRCHelper::LocalTimeOfDay(sent).count(), ((22 * 60 + 13) * 60 + 20) * 1000 + 123);
    }
    {
        const InTimeZone india("Asia/Kolkata"); // +05:30, the next day at 03:43:20.123
        // The offset of 19800 seconds takes 80000 to 99800, past the end of the day, so the result
        // has to wrap to 13400, which is 03:43:20.
        EXPECT_EQ(IRCHelper::LocalTimeOfDay(sent).count(), ((3 * 60 + 43) * 60 + 20) * 1000 + 123);
    }
}

// ---- Emote places and the replay's scan ------------------------------------------------------

std::vector<std::pair<int, int>> Places(const QList<Data::EmoticonIndex>& places)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& place : places)
        out.emplace_back(place.First, place.Last);
    return out;
}

TEST(EmoteScannerTest, CodesAreMatchedAsWholeWordsOfPlainText)
{
    using P = std::vector<std::pair<int, int>>;
    const auto find = [](const char* text, const char* code) {
        return Places(CorvaneApi::LiveChat::FindCodePlaces(QString::fromUtf8(text), QString::fromUtf8(code)));
    };
    // Places count from zero and include the last character, so the second word covers 6 to 10.
    EXPECT_EQ(find("Kappa Kappa", "Kappa"), (P{{0, 4}, {6, 10}}));
    // A comma may follow the code, but a letter or an underscore next to it makes it part of a
    // longer word.
    EXPECT_EQ(find("Kappa, KappaHD xKappa Kappa_", "Kappa"), (P{{0, 4}}));
    EXPECT_EQ(find("hi :) there :)", ":)"), (P{{3, 4}, {12, 13}}));
    // Codes made of signs are bounded as well: the one after "x" and the one followed by another
    // bracket are refused, which leaves the place at 8 and 9.
    EXPECT_EQ(find("x:) :)) :)", ":)"), (P{{8, 9}}));
    EXPECT_EQ(find("D: D:D D:", "D:"), (P{{0, 1}, {7, 8}}));
    EXPECT_EQ(find("(ditto) ((ditto)", "(ditto)"), (P{{0, 6}}));
    EXPECT_EQ(find("a+b aab a+b", "a+b"), (P{{0, 2}, {8, 10}}));
    // The code is plain text, not a pattern. Here each dot touches another one, so there is no
    // whole word to find.
    EXPECT_EQ(find("...", "."), P{});
    // Places count UTF-16 units. The emoji takes two of them, so the code after it starts at 2.
    // The second one follows an accented letter, which counts as part of its word.
    EXPECT_EQ(find("\xF0\x9F\x98\x80" "Kappa \xC3\xA9Kappa", "Kappa"), (P{{2, 6}}));
}

TEST(EmoteScannerTest, ReplayKeepsOverlapsLeavesCodeOutAndSplitsAtAnyWhiteSpace)
{
    auto emote = std::make_shared<CorvaneApi::Emotes::Emote>();
    emote->Id = QStringLiteral("5e76d338d6581c3724c0f0b2");
    emote->Code = QStringLiteral("catJAM");
    auto ffz = std::make_shared<CorvaneApi::Emotes::Emoticon>();
    ffz->Id = 25;
    ffz->Name = QStringLiteral("monkaS");
    ffz->Urls.Insert(QStringLiteral("2"), QStringLiteral("//cdn.example/emote/25/2"));
    ffz->Urls.Insert(QStringLiteral("1"), QStringLiteral("//cdn.example/emote/25/1"));
    const EmoteScanner scanner({emote}, {ffz});

    const QString content = QStringLiteral("catJAM\nmonkaS");
    // The emote already in the list covers 0 to 3 and so overlaps "catJAM" at 0 to 5; in a replay
    // both must remain.
    std::optional<QList<Data::ChatEmoticon>> emoticons = QList<Data::ChatEmoticon>{
        {QStringLiteral("25"), QString(), {{0, 3}}, Data::EmoticaionServer::Twitch, QString()}};
    scanner.Scan(content, emoticons, CorvaneApi::LiveChat::EmoteScanOptions::Replay());
    ASSERT_EQ(emoticons->size(), 3);
    EXPECT_EQ((*emoticons)[1].Type, Data::EmoticaionServer::BTTV);
    EXPECT_TRUE((*emoticons)[1].Code.isNull());
    EXPECT_EQ(Places((*emoticons)[1].Indexes), (std::vector<std::pair<int, int>>{{0, 5}}));
    // The second service's emote id equals the service emote's; it is still a different emote.
    EXPECT_EQ((*emoticons)[2].Type, Data::EmoticaionServer::FFZ);
    EXPECT_EQ((*emoticons)[2].Id, "25");
    EXPECT_EQ((*emoticons)[2].Source, "//cdn.example/emote/25/2");
    EXPECT_EQ(Places((*emoticons)[2].Indexes), (std::vector<std::pair<int, int>>{{7, 12}}));

    // Live chat splits at blanks and tabs only: "catJAM\nmonkaS" is one word and no code.
    std::optional<QList<Data::ChatEmoticon>> live;
    scanner.Scan(content, live, CorvaneApi::LiveChat::EmoteScanOptions::LiveChat());
    // Nothing was found, so the missing list stays missing and is not replaced by an empty one.
    EXPECT_FALSE(live.has_value());
}

TEST(EmoteScannerTest, LookupListsMergeInEachClientsOrder)
{
    using namespace CorvaneApi::Emotes;
    const auto emote = [](const char* code) {
        auto e = std::make_shared<Emote>();
        e->Code = QString::fromUtf8(code);
        return e;
    };
    const auto bttv = [](QList<std::shared_ptr<Emote>> emotes) {
        auto reply = std::make_shared<BttvEmotesRes>();
        reply->Emotes = std::move(emotes);
        return reply;
    };
    const EmoteScanner::BttvList previous{emote("old")};
    // With both replies present the global emotes come before the channel's, and the previous list
    // adds nothing.
    const auto merged = EmoteScanner::MergeBttv(bttv({emote("channel")}), bttv({emote("global")}), previous);
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0]->Code, "global");
    EXPECT_EQ(merged[1]->Code, "channel");
    // Without the channel's reply the previous list is returned as it was, even though a global
    // reply is there.
    EXPECT_EQ(EmoteScanner::MergeBttv(nullptr, bttv({emote("global")}), previous), previous);

    const auto set = [](const char* name) {
        auto s = std::make_shared<Set>();
        auto e = std::make_shared<Emoticon>();
        e->Name = QString::fromUtf8(name);
        s->Emoticons = {e};
        return s;
    };
    // Key "9" is put in before "1", and the expected names have c9 before c1, so the sets have to
    // keep their insertion order and not be sorted by key.
    auto channel = std::make_shared<FfzChanelEmoteRes>();
    channel->Sets.Insert(QStringLiteral("9"), set("c9"));
    channel->Sets.Insert(QStringLiteral("1"), set("c1"));
    auto global = std::make_shared<FfzEmoteRes>();
    global->Sets.Insert(QStringLiteral("3"), set("g3"));
    const auto names = [](const EmoteScanner::FfzList& list) {
        QStringList out;
        for (const auto& e : list)
            out << e->Name;
        return out;
    };
    // The flag decides which side comes first: the channel's sets when true, the global ones when
    // false. A missing channel reply simply adds nothing, unlike in MergeBttv, where it brings
    // back the previous list.
    EXPECT_EQ(names(EmoteScanner::MergeFfz(channel, global, true)), QStringList({"c9", "c1", "g3"}));
    EXPECT_EQ(names(EmoteScanner::MergeFfz(channel, global, false)), QStringList({"g3", "c9", "c1"}));
    EXPECT_EQ(names(EmoteScanner::MergeFfz(nullptr, global, true)), QStringList({"g3"}));
}

} // namespace
