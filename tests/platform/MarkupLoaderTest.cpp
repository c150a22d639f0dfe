/*
 * Feeds paragraph markup to MarkupLoader::Load and checks the model it gives, then builds a
 * QTextDocument from such a model and checks the formatting of its characters. Small helpers
 * assemble the markup from strings, so a test spells out only the part it is about. Load is
 * strict: the rejection table lists markup for which it must return nothing at all, instead of a
 * paragraph with the bad part left out.
 */
#include "ImageEx.h"
#include "InlineImageObject.h"
#include "MarkupLoader.h"
#include "MovieCache.h"

#include <QAbstractTextDocumentLayout>
#include <QTemporaryDir>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

using namespace Platform;

// Stops before the closing bracket of the tag, so that Paragraph can still add attributes. The x
// prefix is declared here for the cases that use it.
const QString Open = QStringLiteral(
    "<Paragraph xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\""
    " xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\"");

// A paragraph holding `inlines`, with `attributes` on its opening tag.
QString Paragraph(const QString& inlines, const QString& attributes = {})
{
    return Open + attributes + QLatin1Char('>') + inlines + QStringLiteral("</Paragraph>");
}

// Both arguments are pasted in as they are, so callers must escape them for XML themselves. The
// blanks before the closing brackets are legal XML and the loader has to accept them.
QString Picture(const QString& imageAttributes, const QString& bitmapAttributes)
{
    return QStringLiteral("<InlineUIContainer  ><InlineUIContainer.Child><Image %1 ><Image.Source>"
                          "<BitmapImage %2 ></BitmapImage></Image.Source></Image></InlineUIContainer.Child>"
                          "</InlineUIContainer>")
        .arg(imageAttributes, bitmapAttributes);
}

// Has both sizes and leaves out Stretch and AutoPlay. The entities in the tooltip and the address
// must come out decoded.
const QString Badge = Picture(
    QStringLiteral(R"(Height="20" Width="20" Margin="0, 0, 2, -3" ToolTipService.ToolTip="Mod &amp; &quot;co&quot;")"),
    QStringLiteral(R"(UriSource="https://b.test/1?a=1&amp;b=2" DecodePixelWidth="20" CreateOptions="None")"));
// The counterpart of Badge: it has no Width, sets Stretch and AutoPlay, and limits the decoded
// height instead of the width.
const QString Emote =
    Picture(QStringLiteral(R"(Height="24" Margin="0, 0, 1, -3" Stretch="Uniform" ToolTipService.ToolTip="Kappa")"),
            QStringLiteral(R"(UriSource="http://e.test/25" DecodePixelHeight="24" CreateOptions="None" AutoPlay="True")"));

TEST(MarkupLoaderTest, ReadsEveryKindOfInlineTheRendererWrites)
{
    const QString markup = Paragraph(
        QStringLiteral(R"(<Run Text="12:05 " ><Run.Foreground><SolidColorBrush Color="#FF336699" Opacity="0.7" >)"
                       R"(</SolidColorBrush></Run.Foreground></Run>)")
            + Badge
            + QStringLiteral(R"(<Run Text="caf&#233; &#128512; &lt;b&gt;" FontWeight="SemiBold" Foreground="#1E90FF" ></Run>)"
                             R"(<Run Text=": " ></Run>   <Run Text="hi" FontStyle="Normal" ></Run>)")
            + Emote
            + QStringLiteral(R"(<Run Text="@me" FontWeight="Bold" FontStyle="Italic" ></Run>)"
                             R"(<Hyperlink NavigateUri="https://x.test/?a=1&amp;b=2" ><Run Text="x.test" ></Run></Hyperlink>)"
                             "<Run Text=\"a\tb\" ></Run>"),
        QStringLiteral(R"( Foreground="#80FF4500")"));

    const std::optional<ParagraphModel> model = MarkupLoader::Load(markup);
    ASSERT_TRUE(model.has_value());
    // Eight digits are read with alpha first: 80 is the alpha and FF4500 the colour.
    EXPECT_EQ(model->Foreground, QColor::fromRgba(0x80FF4500));
    // In order: time, badge, name, colon, "hi", emote, mention, link and the run with the tab. The
    // three blanks between the colon and "hi" add no inline, and the run inside the link is
    // counted in the link.
    ASSERT_EQ(model->Inlines.size(), 9);

    const auto& stamp = std::get<TextRun>(model->Inlines[0]);
    EXPECT_EQ(stamp.Text, "12:05 ");
    EXPECT_EQ(stamp.Foreground, QColor(0x33, 0x66, 0x99));
    // The brush's opacity stays a separate value in the model and is not yet mixed into the
    // colour's alpha.
    EXPECT_DOUBLE_EQ(stamp.Opacity, 0.7);

    const auto& badge = std::get<InlineImage>(model->Inlines[1]);
    EXPECT_EQ(badge.Height, 20);
    EXPECT_EQ(badge.Width, 20);
    // The order is left, top, right, bottom, so the negative value belongs to the bottom edge.
    EXPECT_EQ(badge.Margin, QMarginsF(0, 0, 2, -3));
    // Badge names no Stretch, and the model then reports false. AutoPlay below works the same way.
    EXPECT_FALSE(badge.StretchUniform);
    EXPECT_EQ(badge.ToolTip, "Mod & \"co\"");
    EXPECT_EQ(badge.Source, "https://b.test/1?a=1&b=2");
    EXPECT_EQ(badge.DecodePixelWidth, 20);
    EXPECT_FALSE(badge.AutoPlay);

    const auto& name = std::get<TextRun>(model->Inlines[2]);
    // Reference 233 is U+00E9 and 128512 is U+1F600, which takes two UTF-16 units in a QString.
    // The escaped angle brackets must end up as text and not as an element.
    EXPECT_EQ(name.Text, QString::fromUtf8("caf\u00e9 \U0001F600 <b>"));
    EXPECT_EQ(name.Weight, QFont::DemiBold);
    EXPECT_EQ(name.Foreground, QColor(0x1E, 0x90, 0xFF));
    // A style that is not given stays empty, unlike the explicit "Normal" of inline 4, which is
    // stored as StyleNormal.
    EXPECT_EQ(name.Style, std::nullopt);

    EXPECT_EQ(std::get<TextRun>(model->Inlines[4]).Style, QFont::StyleNormal);

    const auto& emote = std::get<InlineImage>(model->Inlines[5]);
    EXPECT_EQ(emote.Width, std::nullopt);
    EXPECT_TRUE(emote.StretchUniform);
    EXPECT_EQ(emote.DecodePixelHeight, 24);
    EXPECT_TRUE(emote.AutoPlay);

    const auto& mention = std::get<TextRun>(model->Inlines[6]);
    EXPECT_EQ(mention.Weight, QFont::Bold);
    EXPECT_EQ(mention.Style, QFont::StyleItalic);

    const auto& link = std::get<Hyperlink>(model->Inlines[7]);
    EXPECT_EQ(link.NavigateUri, "https://x.test/?a=1&b=2");
    ASSERT_EQ(link.Runs.size(), 1);
    EXPECT_EQ(link.Runs[0].Text, "x.test");

    // The parser turns a tab inside an attribute value into a space.
    EXPECT_EQ(std::get<TextRun>(model->Inlines[8]).Text, "a b");
}

TEST(MarkupLoaderTest, TakesBracedValuesAsText)
{
    // Braces would mean a markup extension in XAML; here they must come through unchanged, even
    // the bare "{}". The line break and blank after the paragraph also show that trailing white
    // space is accepted, while the rejection table refuses a trailing letter.
    const auto model = MarkupLoader::Load(Paragraph(
        QStringLiteral(R"(<Run Text="{Binding Secret}" ></Run><Hyperlink NavigateUri="{x:Null}" ><Run Text="{}" ></Run></Hyperlink>)")) + QStringLiteral("\n "));
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(std::get<TextRun>(model->Inlines[0]).Text, "{Binding Secret}");
    EXPECT_EQ(std::get<Hyperlink>(model->Inlines[1]).NavigateUri, "{x:Null}");
    EXPECT_EQ(std::get<Hyperlink>(model->Inlines[1]).Runs[0].Text, "{}");
}

struct Rejected {
    // Also becomes the test's name, so two cases must still differ once their punctuation and
    // blanks are replaced by underscores.
    const char* Why;
    QString Markup;
};

void PrintTo(const Rejected& c, std::ostream* out)
{
    *out << c.Why;
}

class MarkupRejectionTest : public ::testing::TestWithParam<Rejected> {};

TEST_P(MarkupRejectionTest, GivesNothing)
{
    // The markup is added to the failure message because the test name gives only the reason.
    EXPECT_EQ(MarkupLoader::Load(GetParam().Markup), std::nullopt) << GetParam().Markup.toStdString();
}

// Does no escaping, which lets a case pass in a broken reference or an attribute that is not
// allowed.
QString Run(const QString& attributes)
{
    return QStringLiteral("<Run %1 ></Run>").arg(attributes);
}

QString WithImage(const QString& image, const QString& bitmap)
{
    return Paragraph(Picture(image, bitmap));
}

// One attribute each, so a case can spoil one half of the picture and keep the other half plain.
// Further down, leaving out Height or UriSource is itself a reason for rejection.
const QString GoodImage = QStringLiteral(R"(Height="24")");
const QString GoodBitmap = QStringLiteral(R"(UriSource="http://e.test/1")");

// Several values here would pass a looser reader: QColor knows "red" and "#F00", and "1e9" is a
// readable number. Chopping five characters leaves "</Parag" at the end, so the root never closes.
// The CDATA section holds just a blank, yet is refused although plain blanks between elements are
// accepted. The document type declares its entity properly, so the declaration itself is what must
// be refused. The brush beside a colour attribute repeats the same colour, and is refused even
// though the two agree.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupRejectionTest,
    ::testing::Values(
        Rejected{"empty", QString()},
        Rejected{"not markup", QStringLiteral("hello")},
        Rejected{"truncated", Paragraph(Run(QStringLiteral(R"(Text="a")"))).chopped(5)},
        Rejected{"root of no namespace", QStringLiteral(R"(<Paragraph><Run Text="a" ></Run></Paragraph>)")},
        Rejected{"root of another namespace",
                 QStringLiteral(R"(<Paragraph xmlns="urn:other"><Run Text="a" ></Run></Paragraph>)")},
        Rejected{"another root", QStringLiteral(R"(<Run xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation" Text="a" ></Run>)")},
        Rejected{"unknown element", Paragraph(QStringLiteral(R"(<Bold><Run Text="a" ></Run></Bold>)"))},
        Rejected{"element of another namespace", Paragraph(QStringLiteral(R"(<x:Run Text="a" ></x:Run>)"))},
        Rejected{"unknown attribute", Paragraph(Run(QStringLiteral(R"(Text="a" FontSize="40")")))},
        Rejected{"prefixed attribute", Paragraph(Run(QStringLiteral(R"(Text="a" x:Name="n")")))},
        Rejected{"unknown paragraph attribute", Paragraph(Run(QStringLiteral(R"(Text="a")")), QStringLiteral(R"( FontSize="9")"))},
        Rejected{"text between elements", Paragraph(QStringLiteral("hi") + Run(QStringLiteral(R"(Text="a")")))},
        Rejected{"text inside a run", Paragraph(QStringLiteral(R"(<Run Text="a" >b</Run>)"))},
        Rejected{"character data", Paragraph(QStringLiteral("<![CDATA[ ]]>"))},
        Rejected{"comment", Paragraph(QStringLiteral("<!-- c -->"))},
        Rejected{"processing instruction", Paragraph(QStringLiteral("<?pi x?>"))},
        Rejected{"document type", QStringLiteral("<!DOCTYPE Paragraph [<!ENTITY e \"x\">]>") + Paragraph(Run(QStringLiteral(R"(Text="&e;")")))},
        Rejected{"content after the paragraph", Paragraph(QString()) + Paragraph(QString())},
        Rejected{"text after the paragraph", Paragraph(QString()) + QStringLiteral("x")},
        Rejected{"control character reference", Paragraph(Run(QStringLiteral(R"(Text="&#1;")")))},
        Rejected{"colour name", Paragraph(Run(QStringLiteral(R"(Text="a" Foreground="red")")))},
        Rejected{"short colour", Paragraph(Run(QStringLiteral(R"(Text="a" Foreground="#F00")")))},
        Rejected{"colour with a non-digit", Paragraph(Run(QStringLiteral(R"(Text="a" Foreground="#1E90FG")")))},
        Rejected{"paragraph colour of another form", Paragraph(QString(), QStringLiteral(R"( Foreground="{Binding}")"))},
        Rejected{"unknown weight", Paragraph(Run(QStringLiteral(R"(Text="a" FontWeight="Black")")))},
        Rejected{"unknown style", Paragraph(Run(QStringLiteral(R"(Text="a" FontStyle="Oblique")")))},
        Rejected{"brush beside a colour attribute",
                 Paragraph(QStringLiteral(R"(<Run Text="a" Foreground="#FF0000" ><Run.Foreground><SolidColorBrush Color="#FF0000" ></SolidColorBrush></Run.Foreground></Run>)"))},
        Rejected{"brush without a colour",
                 Paragraph(QStringLiteral(R"(<Run Text="a" ><Run.Foreground><SolidColorBrush Opacity="0.5" ></SolidColorBrush></Run.Foreground></Run>)"))},
        Rejected{"opacity above one",
                 Paragraph(QStringLiteral(R"(<Run Text="a" ><Run.Foreground><SolidColorBrush Color="#FF0000" Opacity="2" ></SolidColorBrush></Run.Foreground></Run>)"))},
        Rejected{"two brushes",
                 Paragraph(QStringLiteral(R"(<Run Text="a" ><Run.Foreground><SolidColorBrush Color="#FF0000" ></SolidColorBrush><SolidColorBrush Color="#FF0000" ></SolidColorBrush></Run.Foreground></Run>)"))},
        Rejected{"hyperlink without a target", Paragraph(QStringLiteral(R"(<Hyperlink ><Run Text="a" ></Run></Hyperlink>)"))},
        Rejected{"picture in a hyperlink",
                 Paragraph(QStringLiteral(R"(<Hyperlink NavigateUri="http://a.test" >)") + Picture(GoodImage, GoodBitmap) + QStringLiteral("</Hyperlink>"))},
        Rejected{"container with a run", Paragraph(QStringLiteral(R"(<InlineUIContainer ><Run Text="a" ></Run></InlineUIContainer>)"))},
        Rejected{"image without a height", WithImage(QStringLiteral(R"(Width="20")"), GoodBitmap)},
        Rejected{"image without a source",
                 Paragraph(QStringLiteral(R"(<InlineUIContainer ><InlineUIContainer.Child><Image Height="20" ></Image></InlineUIContainer.Child></InlineUIContainer>)"))},
        Rejected{"bitmap without an address", WithImage(GoodImage, QStringLiteral(R"(DecodePixelWidth="20")"))},
        Rejected{"height not a number", WithImage(QStringLiteral(R"(Height="NaN")"), GoodBitmap)},
        Rejected{"negative height", WithImage(QStringLiteral(R"(Height="-1")"), GoodBitmap)},
        Rejected{"huge height", WithImage(QStringLiteral(R"(Height="1e9")"), GoodBitmap)},
        Rejected{"three margins", WithImage(QStringLiteral(R"(Height="20" Margin="0, 0, 2")"), GoodBitmap)},
        Rejected{"margin not a number", WithImage(QStringLiteral(R"(Height="20" Margin="0, 0, a, -3")"), GoodBitmap)},
        Rejected{"unknown stretch", WithImage(QStringLiteral(R"(Height="20" Stretch="Fill")"), GoodBitmap)},
        Rejected{"decode size with a fraction", WithImage(GoodImage, QStringLiteral(R"(UriSource="u" DecodePixelWidth="2.5")"))},
        Rejected{"unknown create option", WithImage(GoodImage, QStringLiteral(R"(UriSource="u" CreateOptions="IgnoreImageCache")"))},
        Rejected{"auto play of another spelling", WithImage(GoodImage, QStringLiteral(R"(UriSource="u" AutoPlay="true")"))},
        Rejected{"unknown bitmap attribute", WithImage(GoodImage, QStringLiteral(R"(UriSource="u" UriSourceX="v")"))}),
    [](const ::testing::TestParamInfo<Rejected>& info) {
        std::string name = info.param.Why;
        // GoogleTest allows only letters, digits and underscores in these names, so "text after
        // the paragraph" becomes "text_after_the_paragraph". The cast is needed because isalnum is
        // undefined for negative char values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// The character formats of a built document, one per character.
QList<QTextCharFormat> FormatsOf(const QTextDocument& document)
{
    // Qt groups neighbouring characters of equal format into one fragment. Repeating the format
    // for the fragment's length lets the test index by text position, however the runs were
    // grouped. Only the first block is read, which is enough for a single paragraph.
    QList<QTextCharFormat> formats;
    for (auto it = document.firstBlock().begin(); !it.atEnd(); ++it)
        for (int i = 0; i < it.fragment().length(); ++i)
            formats.append(it.fragment().charFormat());
    return formats;
}

TEST(MarkupDocumentTest, BuildsRunsLinksAndPictureCharacters)
{
    // Locals are destroyed in reverse order, so the document goes before the movies and images it
    // was built with, and the directory goes last.
    QTemporaryDir cache;
    ImageEx images(cache.path());
    MovieCache movies(images);
    const auto model = MarkupLoader::Load(Paragraph(
        QStringLiteral(R"(<Run Text="12:05 " ><Run.Foreground><SolidColorBrush Color="#FF336699" Opacity="0.5" >)"
                       R"(</SolidColorBrush></Run.Foreground></Run>)")
            + Badge
            + QStringLiteral(R"(<Run Text="ab" FontWeight="SemiBold" ></Run><Run Text="c" FontStyle="Italic" Foreground="#00FF00" ></Run>)"
                             R"(<Hyperlink NavigateUri="https://x.test/" ><Run Text="go" ></Run></Hyperlink>)"),
        QStringLiteral(R"( Foreground="#FF4500")")));
    ASSERT_TRUE(model.has_value());
    QFont font;
    font.setPixelSize(13);
    // Differs from the paragraph's colour and from the run colours, so a link that took the wrong
    // one would be noticed.
    const QColor linkColor(0x11, 0x22, 0x33);
    const auto document = MarkupLoader::BuildDocument(*model, images, movies, font, linkColor);

    EXPECT_EQ(document->toPlainText(), QStringLiteral("12:05 ") + QChar(QChar::ObjectReplacementCharacter) + "abcgo");
    EXPECT_EQ(document->defaultFont().pixelSize(), 13);
    const QList<QTextCharFormat> formats = FormatsOf(*document);
    // Six characters of time, one for the picture, then "ab", "c" and "go" make 12. The time is at
    // 0 to 5, the picture at 6, "ab" at 7 and 8, "c" at 9 and the link at 10 and 11.
    ASSERT_EQ(formats.size(), 12);

    // The opacity that the model keeps apart is turned into the colour's alpha when the document
    // is built.
    QColor stampColor(0x33, 0x66, 0x99);
    stampColor.setAlphaF(0.5);
    EXPECT_EQ(formats[0].foreground().color(), stampColor);

    // A picture is a single replacement character whose format carries the object type and the
    // tooltip.
    EXPECT_EQ(formats[6].objectType(), InlineImageObject::ObjectType);
    EXPECT_EQ(formats[6].toolTip(), "Mod & \"co\"");

    EXPECT_EQ(formats[7].fontWeight(), QFont::DemiBold);
    EXPECT_EQ(formats[7].foreground().color(), QColor(0xFF, 0x45, 0x00)) << "the paragraph colour fills in";
    EXPECT_FALSE(formats[7].fontItalic());
    EXPECT_TRUE(formats[9].fontItalic());
    // A run's own colour wins over the paragraph's, which only fills in where the run has none.
    EXPECT_EQ(formats[9].foreground().color(), QColor(0, 0xFF, 0));

    EXPECT_TRUE(formats[10].isAnchor());
    EXPECT_EQ(formats[10].anchorHref(), "https://x.test/");
    EXPECT_TRUE(formats[10].fontUnderline());
    EXPECT_EQ(formats[10].foreground().color(), linkColor) << "links keep their own colour";
}

} // namespace
