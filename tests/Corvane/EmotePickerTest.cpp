/*
 * Checks how an emote code becomes text, how emotes are sorted into titled groups, and how the
 * picker widget shows, searches and raises them. The generator tests read their patterns from data
 * files, while the group tests build sets in memory and pass them to static functions of the
 * picker. The picker tests share a fixture that points the app configuration at a fake service and
 * then loads the picker in two steps, the service's own sets first and the custom groups after
 * them. The configuration override is set through static calls and outlives a test body, so tests
 * that set it also clear it.
 */
#include "Config/AppConfig.h"
#include "FakeGqlService.h"
#include "Helpers/RegexTextGenerator.h"
#include "TestEnvironment.h"
#include "UserControls/Chat/EmotesUC.h"
#include "UserControls/SearchBox.h"
#include "ViewModels/EmVM.h"

#include <QFile>
#include <QListWidget>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace {

using Corvane::DecodeCharacterReferences;
using Corvane::EmotesUC;
using Corvane::EmVM;
using Corvane::GroupList;
using Corvane::RegexTextGenerator;
using CorvaneApi::Data::MyEmote;
using CorvaneApi::Data::MyEmoteSet;
using json = nlohmann::ordered_json;

// A value that is not a string makes get() throw, so a malformed case fails instead of being
// compared as empty text.
QString Q(const json& value)
{
    return QString::fromStdString(value.get<std::string>());
}

// Throws on a file that cannot be opened, so a wrong case name fails the test with that name
// instead of passing on an empty document.
json ReadCase(const std::string& name)
{
    QFile file(CorvaneTest::CasePath(QStringLiteral("emote-codes"), name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing case " + name);
    return json::parse(file.readAll().toStdString());
}

// ---- The text generator -----------------------------------------------------------------------

class EmoteCodeCase : public testing::TestWithParam<std::string> {};

TEST_P(EmoteCodeCase, GeneratesPrintableBoundedTextsThatMatch)
{
    // The object is const, and operator[] on a const json needs the key to exist. So "pattern" is
    // required in each case, invalid ones included, and the optional keys are read through value()
    // or after contains().
    const json c = ReadCase(GetParam());
    SCOPED_TRACE(c.value("case", ""));
    const QString pattern = Q(c["pattern"]);
    // An invalid case ends here, before the pattern reaches QRegularExpression. The seed does not
    // matter, as no text is expected.
    if (c.value("invalid", false)) {
        QRandomGenerator random(1);
        EXPECT_THROW(RegexTextGenerator::Generate(pattern, random), std::invalid_argument);
        return;
    }
    // The group keeps both anchors around the entire pattern: a|b would otherwise become ^a|b$ and
    // accept "ax". The $ also matches before a final newline, which the isPrint check below would
    // catch.
    const QRegularExpression whole(QStringLiteral("^(?:%1)$").arg(pattern));
    ASSERT_TRUE(whole.isValid());
    // An empty set means that the case does not restrict the texts to a list.
    std::set<std::string> only;
    if (c.contains("only")) {
        for (const json& text : c["only"])
            only.insert(text.get<std::string>());
    }
    std::set<std::string> seen;
    // Fixed seeds make a failure repeatable. A case marked "all" must have few enough matching
    // texts for sixty draws to reach each of them.
    for (quint32 seed = 1; seed <= 60; ++seed) {
        QRandomGenerator random(seed);
        const QString text = RegexTextGenerator::Generate(pattern, random);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(whole.match(text).hasMatch());
        // A case may state a tighter bound than the generator's own MaxLength.
        EXPECT_LE(text.size(), c.value("maxLength", RegexTextGenerator::MaxLength));
        for (const QChar ch : text)
            EXPECT_TRUE(ch.isPrint()) << int(ch.unicode());
        if (!only.empty())
            EXPECT_TRUE(only.count(text.toStdString()));
        // The first generator has moved on by now, so repeating the text takes a fresh one with
        // the same seed. This shows that the result depends on the generator passed in and on no
        // hidden state.
        QRandomGenerator again(seed);
        EXPECT_EQ(RegexTextGenerator::Generate(pattern, again), text) << "the same generator state repeats";
        if (c.contains("decoded"))
            EXPECT_EQ(DecodeCharacterReferences(text), Q(c["decoded"]));
        seen.insert(text.toStdString());
    }
    // The check inside the loop proves that nothing outside the list came up; this equality adds
    // that nothing on the list was missed.
    if (c.value("all", false))
        EXPECT_EQ(seen, only) << "every matching text comes up";
}

INSTANTIATE_TEST_SUITE_P(EmotePicker, EmoteCodeCase, testing::ValuesIn(CorvaneTest::CaseNames(QStringLiteral("emote-codes"))),
                         CorvaneTest::CaseTestName);

TEST(EmotePickerDecode, DecodesCompleteReferencesOnly)
{
    // Named, decimal and hexadecimal references decode alike: 60 and hexadecimal 3E are the codes
    // of < and >. The bare > is no reference and passes through.
    EXPECT_EQ(DecodeCharacterReferences(QStringLiteral("&lt;3 &gt;( &amp;&quot;&#60;&#x3E;")), QStringLiteral("<3 >( &\"<>"));
    // Each of these falls short in its own way: no semicolon, an unknown name, code point zero,
    // and an ampersand with nothing to decode. All stay as typed.
    EXPECT_EQ(DecodeCharacterReferences(QStringLiteral("&lt &unknown; &#0; a&b")), QStringLiteral("&lt &unknown; &#0; a&b"));
}

// ---- Groups -------------------------------------------------------------------------------------

MyEmote Emote(const QString& code, bool locked = false)
{
    MyEmote emote;
    emote.Id = code + QStringLiteral("-id");
    emote.Code = code;
    emote.IsLocked = locked;
    // The host is the loopback address, so a picture request made for a test emote stays on this
    // machine.
    emote.Url = QStringLiteral("http://127.0.0.1:9/") + code;
    return emote;
}

std::shared_ptr<MyEmoteSet> Set(const QString& id, const QString& ownerLogin = {}, const QString& ownerId = {},
                                const QStringList& codes = { QStringLiteral("e") })
{
    auto set = std::make_shared<MyEmoteSet>();
    set->Id = id;
    // With neither a login nor an id the owner stays null, which is how the sets titled "Unlocked"
    // and "Global" are made below.
    if (!ownerLogin.isEmpty() || !ownerId.isEmpty()) {
        set->Owner = std::make_shared<CorvaneApi::Data::Owner>();
        set->Owner->Login = ownerLogin;
        set->Owner->Id = ownerId;
        // Upper case sets the display name apart from the login. The expected title "alpha"
        // therefore shows that a viewer's set is titled by login.
        set->Owner->DisplayName = ownerLogin.toUpper();
        set->Owner->ProfileImageUrl = QStringLiteral("http://127.0.0.1:9/") + ownerLogin + QStringLiteral(".png");
    }
    for (const QString& code : codes)
        set->Emotes << Emote(code);
    return set;
}

QStringList Titles(const QList<GroupList>& groups)
{
    QStringList titles;
    // The suffix puts title and thumbnail into one string, so a single list comparison checks
    // order, titles and pictures together.
    for (const GroupList& group : groups)
        titles << group.Title + (group.HasThumbnail() ? QStringLiteral("+pic") : QString());
    return titles;
}

QStringList Codes(const GroupList& group)
{
    QStringList codes;
    // Each item must be an EmVM, because the result of the cast is dereferenced without a null
    // test.
    for (const auto& item : group.Items)
        codes << std::dynamic_pointer_cast<EmVM>(item)->Data.Code;
    return codes;
}

TEST(EmotePickerGroups, OrderAndTitlesOfTheServiceGroups)
{
    // Sorted as text, descending, the ids run 9, 7, 42, 300, 0; as numbers they would run 300, 42,
    // 9, 7, 0. Set 7 shares the channel's login in another letter case but not its id, and set 9
    // shares the id 55 but not the login, so each tests one way of recognising the channel.
    const QList<std::shared_ptr<MyEmoteSet>> sets { Set("300", "alpha", "201"), Set("42"), Set("0"),
                                                    Set("7", "STREAMER", "999"), Set("9", "renamed", "55") };
    auto channel = Set("sub", "streamer", "55", { "subHi", "subWow" });
    // Differs from the login "streamer" in its first letter, so the title "Streamer" can come from
    // the display name alone.
    channel->Owner->DisplayName = QStringLiteral("Streamer");

    struct Row {
        const char* name;
        std::shared_ptr<MyEmoteSet> channel;
        QStringList titles;
    };
    const Row rows[] = {
        // The channel's own set comes first, and the viewer's copy of it, known by login or by
        // id, is not shown again; the rest by id, descending as text.
        { "with a channel", channel, { "Streamer+pic", "Unlocked", "alpha+pic", "Global" } },
        { "without a channel (whispers)", nullptr, { "renamed+pic", "STREAMER+pic", "Unlocked", "alpha+pic", "Global" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QList<GroupList> groups = EmotesUC::ServiceGroups(sets, row.channel);
        EXPECT_EQ(Titles(groups), row.titles);
    }
    EXPECT_EQ(Codes(EmotesUC::ServiceGroups(sets, channel).front()), QStringList({ "subHi", "subWow" }));
}

TEST(EmotePickerGroups, EachIndependentServiceGroupStandsOnItsOwn)
{
    // Must be in place before the groups are built, since the BTTV picture address expected below
    // starts with this root.
    Corvane::Shared::AppConfig::Override({ { "emotes", { { "bttvImageRoot", "https://bttv.test" } } } });
    const auto bttv = [](const QStringList& codes) {
        auto list = std::make_shared<CorvaneApi::Emotes::BttvEmotesRes>();
        for (const QString& code : codes) {
            auto emote = std::make_shared<CorvaneApi::Emotes::Emote>();
            // The slash is there to test escaping: it has to arrive in the address as %2F, or the
            // id would split into two path segments.
            emote->Id = code + QStringLiteral("/id");
            emote->Code = code;
            list->Emotes << emote;
        }
        return list;
    };
    // The first emote has a numeric id and addresses without a scheme; the second has neither an
    // id nor addresses.
    const auto ffz = json::parse(R"({"sets":{"3":{"id":3,"emoticons":[{"id":25,"name":"ZreknarF",
        "urls":{"1":"//cdn.ffz.test/25/1","2":"//cdn.ffz.test/25/2"}},{"name":"NoPic"}]}}})");
    const auto global = std::make_shared<CorvaneApi::Emotes::FfzEmoteRes>(CorvaneApi::Json::FromJson<CorvaneApi::Emotes::FfzEmoteRes>(ffz));
    auto room = std::make_shared<CorvaneApi::Emotes::FfzChanelEmoteRes>(CorvaneApi::Json::FromJson<CorvaneApi::Emotes::FfzChanelEmoteRes>(
        json::parse(R"({"sets":{"9":{"emoticons":[{"id":7,"name":"RoomOne","urls":{"1":"https://cdn.ffz.test/7"}}]}}})")));

    const auto both = EmotesUC::CustomGroups(bttv({ "chanOne" }), bttv({ "globOne" }), room, global);
    ASSERT_EQ(Titles(both), QStringList({ "BTTV", "FFZ" }));
    // The two services differ in order: BTTV lists the channel's emotes before the global ones,
    // FFZ the global ones before the room's.
    EXPECT_EQ(Codes(both[0]), QStringList({ "chanOne", "globOne" }));
    EXPECT_EQ(Codes(both[1]), QStringList({ "ZreknarF", "NoPic", "RoomOne" }));
    const auto& first = std::dynamic_pointer_cast<EmVM>(both[0].Items[0])->Data;
    EXPECT_EQ(first.Url, QStringLiteral("https://bttv.test/emote/chanOne%2Fid/1x")) << "the id stays one path segment";
    const auto& zrek = std::dynamic_pointer_cast<EmVM>(both[1].Items[0])->Data;
    // Of the two sizes the one under "1" is taken, and the address without a scheme gains https.
    // The numeric id 25 becomes text.
    EXPECT_EQ(zrek.Url, QStringLiteral("https://cdn.ffz.test/25/1"));
    EXPECT_EQ(zrek.Id, QStringLiteral("25"));
    // An emote without a picture still has its place in the group, with an empty address and an
    // invalid source.
    EXPECT_TRUE(std::dynamic_pointer_cast<EmVM>(both[1].Items[1])->Data.Url.isEmpty());
    EXPECT_FALSE(std::dynamic_pointer_cast<EmVM>(both[1].Items[1])->Src().isValid());

    EXPECT_EQ(Titles(EmotesUC::CustomGroups(nullptr, bttv({ "globOne" }), nullptr, global)), QStringList({ "BTTV", "FFZ" }))
        << "no channel lists: the global ones still make both groups";
    // A service's group depends on its global list: without that list there is no group, even
    // though the channel list has an emote.
    EXPECT_EQ(Titles(EmotesUC::CustomGroups(bttv({ "chanOne" }), nullptr, room, global)), QStringList({ "FFZ" }));
    EXPECT_EQ(Titles(EmotesUC::CustomGroups(bttv({ "chanOne" }), bttv({ "g" }), room, nullptr)), QStringList({ "BTTV" }));
    Corvane::Shared::AppConfig::ClearOverride();
}

// ---- The picker --------------------------------------------------------------------------------

class EmotePickerTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so gql can already supply its address. The picker
    // exists by then too, but it loads nothing until Fill.
    EmotePickerTest() { Corvane::Shared::AppConfig::Override(gql.ConfigPatch()); }
    ~EmotePickerTest() override { Corvane::Shared::AppConfig::ClearOverride(); }

    // A picker showing two service groups and an "FFZ" group.
    void Fill()
    {
        // Both answers have to be registered before LoadData asks for them.
        gql.AnswerFixture(QStringLiteral("UserEmotes"));
        gql.AnswerFixture(QStringLiteral("SubModal"));
        CorvaneTest::Run(picker.LoadData(QStringLiteral("omega")));
        picker.LoadCustomEmotes(nullptr, nullptr, nullptr,
            std::make_shared<CorvaneApi::Emotes::FfzEmoteRes>(CorvaneApi::Json::FromJson<CorvaneApi::Emotes::FfzEmoteRes>(
                json::parse(R"({"sets":{"3":{"emoticons":[{"id":1,"name":"KappaFfz"},{"id":2,"name":"Other"}]}}})"))));
    }

    // Declared before the picker, so that the picker is destroyed first and the service outlives
    // it.
    CorvaneFakes::FakeGqlService gql { CorvaneTest::FixturesDir(QStringLiteral("gql")) };
    EmotesUC picker;
};

TEST_F(EmotePickerTest, LoadsTheChannelFirstThenTheViewersSetsThenTheServices)
{
    Fill();
    EXPECT_EQ(Titles(picker.ShownGroups()), QStringList({ "Omega+pic", "alpha+pic", "Global", "FFZ" }));
    EXPECT_EQ(Codes(picker.ShownGroups()[0]), QStringList({ "omegaHi", "omegaGG", "omegaWow", "omegaKing" }));
    EXPECT_EQ(picker.SelectCateLV()->count(), 4) << "the jump list has one entry per group";

    // The services' groups are replaced, not added again, by the next load's call.
    picker.LoadCustomEmotes(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Titles(picker.Groups()), QStringList({ "Omega+pic", "alpha+pic", "Global" }));
}

TEST_F(EmotePickerTest, AFailedLoadKeepsTheGroupsAndSaysSo)
{
    Fill();
    // Replaces the good answer from Fill with an error reply, so the second load fails with four
    // groups already on show.
    gql.AnswerJson(QStringLiteral("UserEmotes"), json::parse(R"({"errors":[{"message":"service unavailable"}]})"));
    EXPECT_ANY_THROW(CorvaneTest::Run(picker.LoadData(QStringLiteral("omega"))));
    EXPECT_EQ(picker.ShownGroups().size(), 4);
    EXPECT_FALSE(picker.StatusText().isEmpty());
}

TEST_F(EmotePickerTest, SearchKeepsEveryGroupAndDropsThePicturesWhileActive)
{
    Fill();
    struct Row {
        const char* query;
        QStringList titles;
        // An empty list here means that the row checks titles only.
        QList<QStringList> codes;
    };
    // The rows run in turn on one picker. "  OMEGAh " finds "omegaHi", so blanks around the text
    // and letter case are ignored. The empty text ends the search and brings the pictures back,
    // while blanks alone still count as a search.
    const Row rows[] = {
        { "kap", { "Omega", "alpha", "Global", "FFZ" }, { {}, {}, { "Kappa" }, { "KappaFfz" } } },
        { "  OMEGAh ", { "Omega", "alpha", "Global", "FFZ" }, { { "omegaHi" }, {}, {}, {} } },
        { "", { "Omega+pic", "alpha+pic", "Global", "FFZ" }, {} },
        { "   ", { "Omega", "alpha", "Global", "FFZ" }, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.query);
        picker.SearchTB_TextChanged(QString::fromUtf8(row.query));
        EXPECT_EQ(Titles(picker.ShownGroups()), row.titles);
        for (qsizetype i = 0; i < row.codes.size(); ++i)
            EXPECT_EQ(Codes(picker.ShownGroups()[i]), row.codes[i]);
    }
    EXPECT_EQ(picker.ShownGroups()[2].Items.size(), 2) << "blanks only match every emote";
}

TEST_F(EmotePickerTest, AClickRaisesTheTextOfAUsableEmoteOnly)
{
    QStringList chosen;
    // The lambda holds a reference to a local list, so clicks must stay within this test body.
    QObject::connect(&picker, &EmotesUC::EmoteChosen, [&chosen](const QString& text) { chosen << text; });
    struct Row {
        const char* code;
        bool locked;
        const char* text; // null: nothing is raised
    };
    // The second code is the pattern \&lt\;3, which matches the text &lt;3 and is then decoded to
    // <3. The last one has an unclosed bracket, and the click must swallow that error and raise
    // nothing.
    const Row rows[] = {
        { "Kappa", false, "Kappa" },
        { "\\&lt\\;3", false, "<3" },
        { "omegaKing", true, nullptr },
        { "[oops", false, nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        chosen.clear();
        picker.GV_ItemClick(EmVM(Emote(QString::fromUtf8(row.code), row.locked)));
        if (!row.text) {
            EXPECT_EQ(chosen.count(), 0);
            continue;
        }
        // Stops here on a wrong count, because front() needs a list that is not empty.
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.front(), QString::fromUtf8(row.text));
    }
}

} // namespace
