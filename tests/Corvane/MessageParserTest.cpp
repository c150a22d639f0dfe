/*
 * Checks the text side of message rendering: escaping, building element strings, and turning a
 * chat record into paragraph markup. The render tests call BuildMarkup with the options from
 * Options, and one of them passes the result through the real loader and compares the visible text
 * from Shown. That round trip shows that awkward characters neither break the markup nor shift the
 * emote positions.
 */
#include "Helpers/MessageParser.h"
#include "Helpers/MyParser.h"
#include "MarkupLoader.h"

#include <gtest/gtest.h>

namespace {

using namespace Corvane;
using CorvaneApi::Data::ChatMessage;

TEST(XmlEncodeTest, EscapesMarkupRemovesForbiddenCharactersAndReplacesLoneSurrogates)
{
    // The two halves of U+1F600, which is 128512 in decimal: 0x10000 + (0x3D << 10) + 0x200. A
    // half without its partner, or the two in the wrong order, becomes 65533, the replacement
    // character U+FFFD.
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    // The case with forbidden characters passes an explicit length because its text holds a NUL,
    // where fromUtf16 would otherwise stop. The "&amp;" case pins that text already escaped is
    // escaped again, so a viewer sees exactly what the sender typed.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("plain {text}"), QStringLiteral("plain {text}")},
        {QStringLiteral("<a href=\"x\">&'</a>"), QStringLiteral("&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;")},
        {QStringLiteral("&amp;"), QStringLiteral("&amp;amp;")},
        {QString::fromUtf16(u"a\u0000\u0001\u0008\u000B\u000C\u000E\u001F\uFFFE\uFFFFb", 12), QStringLiteral("ab")},
        {QStringLiteral("tab\tlf\ncr\r"), QStringLiteral("tab\tlf\ncr\r")},
        {QString::fromUtf16(u"\u00A0\u00E9\u00FF\u0100"), QString::fromUtf16(u"&#160;&#233;&#255;\u0100")},
        {QString(high) + low, QStringLiteral("&#128512;")},
        {QString(high) + QStringLiteral("x"), QStringLiteral("&#65533;x")},
        {QString(low) + high, QStringLiteral("&#65533;&#65533;")},
        // A forbidden character between the halves goes first, so the pair is whole again.
        {QString(high) + QChar(0x01) + low, QStringLiteral("&#128512;")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(MessageParser::XmlEncode(text), expected) << text.toStdString();
}

TEST(MyParserTest, WritesAttributesEscapedThenPropertyElementsThenInlines)
{
    using MyParser::Attribute;
    using MyParser::Property;
    // The expected strings match to the character, including the two spaces left when there are no
    // attributes.
    EXPECT_EQ(MyParser::CreateObjectString(QStringLiteral("Run"), {}), "<Run  ></Run>");
    // Source stands between A and C in the list, yet it must come out after both, since a property
    // element belongs in the body of the tag. Its value is markup already and stays unescaped,
    // unlike the quote and the angle bracket in A.
    EXPECT_EQ(MyParser::CreateObjectString(QStringLiteral("Image"),
                                           {Attribute(QStringLiteral("A"), QStringLiteral("1\"<")),
                                            Property(QStringLiteral("Source"), QStringLiteral("<B  ></B>")),
                                            Attribute(QStringLiteral("C"), QStringLiteral("2"))},
                                           {QStringLiteral("<X  ></X>")}),
              "<Image A=\"1&quot;&lt;\" C=\"2\" ><Image.Source><B  ></B></Image.Source><X  ></X></Image>");
}

MessageParser::MessageRenderOptions Options()
{
    // Options not set here keep their defaults, and the tests rely on them: the sender's name is
    // shown and no time stamp precedes it.
    MessageParser::MessageRenderOptions options;
    options.TwitchEmoteUrl = QStringLiteral("http://e.test/{0}");
    options.BttvEmoteUrl = QStringLiteral("https://b.test/{0}");
    return options;
}

// What the paragraph shows as text, pictures as their tool tips in brackets.
QString Shown(const Platform::ParagraphModel& model)
{
    QString shown;
    for (const auto& piece : model.Inlines) {
        if (const auto* run = std::get_if<Platform::TextRun>(&piece))
            shown += run->Text;
        else if (const auto* link = std::get_if<Platform::Hyperlink>(&piece))
            for (const auto& linkRun : link->Runs)
                shown += linkRun.Text;
        else
            shown += QLatin1Char('[') + std::get<Platform::InlineImage>(piece).ToolTip + QLatin1Char(']');
    }
    return shown;
}

TEST(MessageParserTest, LoneSurrogatesAndControlCharactersStillLoadAndKeepEmotePlaces)
{
    ChatMessage msg;
    msg.DisplayName = QStringLiteral("na") + QChar(0xDC00) + QStringLiteral("me");
    msg.Color = QStringLiteral("#00FF00");
    // A lone high surrogate at 0, an emote at 2..6, a control character and an emoji after it.
    msg.Content = QChar(0xD800) + QStringLiteral(" Kappa ") + QChar(0x07) + QString::fromUtf8("\U0001F600 www.x.test");
    CorvaneApi::Data::ChatEmoticon kappa;
    kappa.Id = QStringLiteral("25");
    // Both ends are inclusive and count UTF-16 units of the raw content: the lone surrogate is 0,
    // the space 1, and "Kappa" 2 to 6. Cleaning the text before cutting out the emotes could shift
    // these places.
    kappa.Indexes = {{2, 6}};
    msg.Emoticons = QList{kappa};

    const auto markup = MessageParser::BuildMarkup(msg, Options());
    ASSERT_TRUE(markup.has_value());
    const auto model = Platform::MarkupLoader::Load(*markup);
    ASSERT_TRUE(model.has_value()) << markup->toStdString();
    EXPECT_EQ(Shown(*model), QString::fromUtf8("na\uFFFDme: \uFFFD [Kappa]\U0001F600 www.x.test"));
    // The link is looked up from the end, so at least two inlines are needed for the index to be
    // valid.
    ASSERT_GE(model->Inlines.size(), 2);
    const auto* link = std::get_if<Platform::Hyperlink>(&model->Inlines[model->Inlines.size() - 2]);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->NavigateUri, "http://www.x.test");
}

TEST(MessageParserTest, LeavesTheRecordAsItWasSoARenderAgainLooksTheSame)
{
    ChatMessage msg;
    msg.DisplayName = QStringLiteral("Mod");
    msg.Color = QStringLiteral("#FF4500");
    msg.IsMode = true;
    msg.Content = QStringLiteral("waves");
    msg.IsAction = true;
    const auto first = MessageParser::BuildMarkup(msg, Options());
    EXPECT_EQ(msg.Content, QStringLiteral("waves"));
    // Two failed renders would also compare equal, so the check for a value below is needed as
    // well.
    EXPECT_EQ(MessageParser::BuildMarkup(msg, Options()), first);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->contains(QLatin1String("Foreground=\"#FF4500\">")));
}

TEST(MessageParserTest, SizeProfiles)
{
    EXPECT_EQ(MessageParser::ProfileOf(ChatSizes::Desktop), (MessageParser::ChatSizeProfile{13, {20, 20}, {24, 24}}));
    EXPECT_EQ(MessageParser::ProfileOf(ChatSizes::Mobile), (MessageParser::ChatSizeProfile{13, {20, 20}, {24, 24}}));
    EXPECT_EQ(MessageParser::ProfileOf(ChatSizes::Xbox), (MessageParser::ChatSizeProfile{11, {15, 15}, {20, 20}}));
    // A number that stands for no known size gives no profile instead of falling back to one.
    EXPECT_EQ(MessageParser::ProfileOf(static_cast<ChatSizes>(7)), std::nullopt);
}

} // namespace
