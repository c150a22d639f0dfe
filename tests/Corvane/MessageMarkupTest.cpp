#include "Config/AppConfig.h"
#include "Data/ChatMessage.h"
#include "GqlEmotes.h"
#include "Helpers/MessageParser.h"
#include "MarkupLoader.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <cstdlib>

// Each file under tests/fixtures/markup holds one render: "message" is the chat record as JSON;
// "options" the render's options: "showTime" and "gif" (the two settings), "login" (the
// signed-in viewer or null), "size" (Desktop, Mobile or Xbox), "showUserName",
// "randomNameColor" (the colour picked for a sender without one, or null when random colours
// are off) and "timeColor" (#AARRGGBB); "markup" is the expected paragraph as a list of pieces
// joined as they stand, or null when the message cannot be written. Every expected paragraph
// must also load. CORVANE_REWRITE_FIXTURES=1 writes the actual markup into the files instead
// of comparing.

namespace {

namespace Json = CorvaneApi::Json;
using Corvane::ChatSizes;
using Corvane::MessageParser::MessageRenderOptions;
using Corvane::Shared::AppConfig;

bool Rewriting()
{
    const char* flag = std::getenv("CORVANE_REWRITE_FIXTURES");
    return flag && std::string_view(flag) == "1";
}

QString Dir()
{
    return CorvaneTest::FixturesDir(QStringLiteral("markup"));
}

std::vector<std::string> FixtureNames()
{
    std::vector<std::string> names;
    for (const QString& file : QDir(Dir()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        names.push_back(file.chopped(5).toStdString());
    return names;
}

QString Text(const Json::Value& value)
{
    return QString::fromStdString(value.get<std::string>());
}

ChatSizes SizeOf(const std::string& name)
{
    if (name == "Mobile")
        return ChatSizes::Mobile;
    if (name == "Xbox")
        return ChatSizes::Xbox;
    EXPECT_EQ(name, "Desktop");
    return ChatSizes::Desktop;
}

MessageRenderOptions OptionsOf(const Json::Value& json)
{
    MessageRenderOptions options;
    options.ShowTime = json.at("showTime").get<bool>();
    options.AnimateEmotes = json.at("gif").get<bool>();
    if (!json.at("login").is_null())
        options.Login = Text(json.at("login"));
    options.Sizes = *Corvane::MessageParser::ProfileOf(SizeOf(json.at("size").get<std::string>()));
    options.ShowUserName = json.at("showUserName").get<bool>();
    if (!json.at("randomNameColor").is_null())
        options.RandomNameColor = QColor::fromString(Text(json.at("randomNameColor")));
    options.TimeColor = QColor::fromString(Text(json.at("timeColor")));
    options.TwitchEmoteUrl = CorvaneApi::Gql::Emotes::emo_url();
    options.BttvEmoteUrl = CorvaneApi::Gql::Emotes::emo_bttv_url();
    return options;
}

// The markup cut before each inline, so a case reads one inline a line.
Json::Value Pieces(const QString& markup)
{
    static const QRegularExpression cut(QStringLiteral("(?=<Run |<InlineUIContainer |<Hyperlink |</Paragraph>)"));
    Json::Value pieces = Json::Value::array();
    for (const QString& piece : markup.split(cut, Qt::SkipEmptyParts))
        pieces.push_back(piece.toStdString());
    return pieces;
}

class MessageMarkupFixture : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        AppConfig::Override({{"emotes",
                              {{"twitchImageRoot", "http://emotes.test"}, {"bttvImageRoot", "https://bttv.test"}}}});
    }
    void TearDown() override { AppConfig::ClearOverride(); }

    QString Path() const { return QDir(Dir()).filePath(QString::fromStdString(GetParam()) + QStringLiteral(".json")); }
};

TEST_P(MessageMarkupFixture, WritesTheExpectedParagraph)
{
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << Path().toStdString();
    Json::Value fixture = Json::ParseText(file.readAll().toStdString());
    ASSERT_TRUE(fixture.contains("message") && fixture.contains("options") && fixture.contains("markup"));

    const auto message = Json::FromJson<CorvaneApi::Data::ChatMessage>(fixture["message"]);
    const std::optional<QString> actual = Corvane::MessageParser::BuildMarkup(message, OptionsOf(fixture["options"]));
    if (Rewriting()) {
        fixture["markup"] = actual ? Pieces(*actual) : Json::Value(nullptr);
        QSaveFile out(Path());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(fixture.dump(2) + "\n"));
        ASSERT_TRUE(out.commit());
        return;
    }
    if (fixture["markup"].is_null()) {
        EXPECT_EQ(actual, std::nullopt) << fixture.value("case", "");
        return;
    }
    QString expected;
    for (const auto& piece : fixture["markup"])
        expected += Text(piece);
    ASSERT_TRUE(actual.has_value()) << fixture.value("case", "");
    EXPECT_EQ(actual->toStdString(), expected.toStdString()) << fixture.value("case", "");
    EXPECT_TRUE(Platform::MarkupLoader::Load(*actual).has_value()) << "the loader refuses what the writer wrote";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MessageMarkupFixture, testing::ValuesIn(FixtureNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
