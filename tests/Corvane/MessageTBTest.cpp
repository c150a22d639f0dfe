/*
 * Drives a real MessageTB control against a local fake image server and checks what it shows. The
 * fixture points both emote roots at that server; a test then builds a message, hands it to the
 * control, waits for the paragraph and inspects the paragraph model, the laid out document or a
 * grabbed picture. Pictures may arrive later than the paragraph, so the pixel checks keep grabbing
 * until they appear. Settings, the signed-in viewer and the app config outlive a single test, so
 * SetUp puts them in a known state each time.
 */
#include "UserControls/Chat/MessageTB.h"

#include "Config/AppConfig.h"
#include "FakeHttpServer.h"
#include "Helpers/ColorHelpers.h"
#include "MainPage.h"
#include "PngImages.h"
#include "Settings.h"
#include "WaitUntil.h"
#include "WidgetInput.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QImage>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

using namespace Corvane;
using CorvaneApi::Data::ChatMessage;
using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using CorvaneFakes::WaitUntil;
using Platform::TextRun;
using Shared::AppConfig;
using Shared::Settings;

// BoundsOf finds pictures by colour alone, so these must differ from each other, and from the
// white ground and black text, by more than its tolerance of 8 in at least one channel.
const QColor BadgeBlue(0, 0, 255);
const QColor EmoteRed(255, 0, 0);
const QColor WideGreen(0, 160, 0);
const QColor FirstFrame(255, 0, 255);
const QColor SecondFrame(255, 255, 0);

// A looping GIF of two frames, each of one colour, 50 ms apart. The picture data is written
// without compression: a clear code before every pixel keeps every code three bits wide.
QByteArray TwoFrameGif(int side, const QColor& first, const QColor& second)
{
    QByteArray gif("GIF89a");
    // GIF stores its 16-bit numbers low byte first.
    const auto word = [&gif](int value) {
        gif += char(value & 0xFF);
        gif += char((value >> 8) & 0xFF);
    };
    word(side);
    word(side);
    gif += QByteArray("\x80\x00\x00", 3); // a global table of two colours
    for (const QColor& color : {first, second}) {
        gif += char(color.red());
        gif += char(color.green());
        gif += char(color.blue());
    }
    gif += QByteArray("\x21\xFF\x0B" "NETSCAPE2.0" "\x03\x01\x00\x00\x00", 19); // loop forever
    for (int index : {0, 1}) {
        gif += QByteArray("\x21\xF9\x04\x04", 4); // frame control: keep, 5/100 s, no transparency
        word(5);
        // The length is given because a QByteArray made from a bare literal ends at the first zero
        // byte, which would leave this one empty.
        gif += QByteArray("\x00\x00", 2);
        gif += char(0x2C);
        word(0);
        word(0);
        word(side);
        word(side);
        gif += char(0);
        gif += char(2); // smallest code size
        QByteArray data;
        quint32 pending = 0;
        int bits = 0;
        // Codes are packed from the lowest bit up. With index 0, the codes 4, 0, 4 fill nine bits:
        // the byte 0x04 goes out and one bit with the value 1 stays pending for the next code.
        const auto put = [&](quint32 code) {
            pending |= code << bits;
            for (bits += 3; bits >= 8; bits -= 8) {
                data += char(pending & 0xFF);
                pending >>= 8;
            }
        };
        for (int i = 0; i < side * side; ++i) {
            // With a smallest code size of 2, the codes 0 to 3 are colours, 4 is the clear code
            // and 5 ends the data.
            put(4);
            put(index);
        }
        put(5);
        // The last bits rarely fill a byte, so the rest goes out padded with zeros.
        if (bits > 0)
            data += char(pending & 0xFF);
        // Picture data is split into blocks that start with a one-byte length, hence at most 255
        // bytes each. A side of 28 gives 784 * 2 + 1 = 1569 codes, or 4707 bits, or 589 bytes:
        // blocks of 255, 255 and 79.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray chunk = data.mid(at, 255);
            gif += char(chunk.size());
            gif += chunk;
        }
        // A block of length zero ends the frame's data.
        gif += char(0);
    }
    gif += char(0x3B);
    return gif;
}

// The smallest rectangle holding every pixel of `color` (within a small tolerance).
QRect BoundsOf(const QImage& image, const QColor& color)
{
    // Starts as a null rectangle, which uniting ignores, so the result is empty when no pixel
    // matches. Callers use isEmpty to tell that a picture has not been drawn yet.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) <= 8 && std::abs(pixel.green() - color.green()) <= 8
                && std::abs(pixel.blue() - color.blue()) <= 8)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// Stands in for the browser and every other program an address could open.
class OpenedAddresses : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;

public slots:
    // QDesktopServices calls this through its name, given as the string "Open", so it must stay a
    // slot with this name and a single QUrl parameter.
    void Open(const QUrl& url) { Opened.append(url); }
};

class MessageTBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One prefix route answers all GET requests: known paths get their picture, any other a
        // 404. The table is static, so the pictures are made once, at the first request.
        server.RoutePrefix("GET", "/", [](const RecordedRequest& request) {
            static const QHash<QString, QByteArray> images{
                {QStringLiteral("/badges/mod.png"), CorvaneFakes::SolidPng(18, 18, BadgeBlue)},
                {QStringLiteral("/emoticons/v1/25/1.0"), CorvaneFakes::SolidPng(28, 28, EmoteRed)},
                {QStringLiteral("/emoticons/v1/wide/1.0"), CorvaneFakes::SolidPng(56, 28, WideGreen)},
                {QStringLiteral("/emoticons/v1/anim/1.0"), TwoFrameGif(28, FirstFrame, SecondFrame)},
            };
            if (!images.contains(request.path))
                return FakeResponse::Text("no such image", 404);
            return FakeResponse::Text(images.value(request.path), 200, "image/png");
        });
        const std::string root = server.BaseUrl().toString().toStdString();
        // The server's address is known only at run time, so the emote roots are overridden here
        // and the override is cleared again in TearDown.
        AppConfig::Override({{"emotes", {{"twitchImageRoot", root}, {"bttvImageRoot", root}}}});
        // TearDown leaves these settings as the last test set them, so both are switched off here
        // before each test; a test that needs one turns it on itself.
        Settings::SetValue(Settings::ChatTimeKey, false);
        Settings::SetValue(Settings::GifKey, false);
        MainPage::User.reset();
    }

    void TearDown() override
    {
        AppConfig::ClearOverride();
        MainPage::User.reset();
    }

    QUrl At(const QString& path) const { return server.BaseUrl().resolved(QUrl(path)); }

    // The fixed time is what the stamp tests expect to read as "13:45", and the black name colour
    // keeps the text apart from the picture colours. The result is shared, so a test can go on
    // adding emotes and badges before it hands the message over.
    std::shared_ptr<ChatMessage> Message(const QString& content) const
    {
        auto message = std::make_shared<ChatMessage>();
        message->Id = QStringLiteral("m1");
        message->DisplayName = QStringLiteral("Sender");
        message->Color = QStringLiteral("#000000");
        message->Content = content;
        message->Time = std::chrono::hours(13) + std::chrono::minutes(45);
        return message;
    }

    // The last index is inclusive: in "Kappa wide" the emotes lie at 0 to 4 and 6 to 9.
    static void AddEmote(ChatMessage& message, const QString& id, int first, int last)
    {
        CorvaneApi::Data::ChatEmoticon emote;
        emote.Id = id;
        emote.Indexes = {{first, last}};
        // The emote list is optional and is created with the first emote; later calls append to
        // it.
        if (!message.Emoticons)
            message.Emoticons.emplace();
        message.Emoticons->append(emote);
    }

    void AddBadge(ChatMessage& message) const
    {
        auto badge = std::make_shared<CorvaneApi::Badges::v1::Badge>();
        badge->ImageUrl1X = At(QStringLiteral("/badges/mod.png"));
        badge->Title = QStringLiteral("Moderator");
        // This replaces the whole list, so a message has one badge however often this is called.
        message.Badges = QList{badge};
    }

    // Waits for the paragraph only, not for its pictures, and gives false after five seconds. It
    // cannot be used for a message that fails to render, as that never yields a paragraph.
    static bool Rendered(const MessageTB& control)
    {
        return WaitUntil([&] { return control.Paragraph().has_value(); }, 5000);
    }

    static QImage Grab(MessageTB& control, int width)
    {
        // The height depends on the width through line wrapping, so the control is sized from
        // heightForWidth before it is painted. It need not be on screen for this.
        control.resize(width, control.heightForWidth(width));
        QImage image(control.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        control.render(&image);
        return image;
    }

    // What the control shows as text, pictures as their tool tips in brackets.
    static QString Shown(const MessageTB& control)
    {
        // The paragraph is read without a check, so call this only once Rendered has succeeded.
        QString shown;
        for (const auto& piece : control.Paragraph()->Inlines) {
            if (const auto* run = std::get_if<TextRun>(&piece))
                shown += run->Text;
            else if (const auto* link = std::get_if<Platform::Hyperlink>(&piece))
                for (const TextRun& linkRun : link->Runs)
                    shown += linkRun.Text;
            else
                shown += QLatin1Char('[') + std::get<Platform::InlineImage>(piece).ToolTip + QLatin1Char(']');
        }
        return shown;
    }

    // Lives as long as the fixture, and so longer than the controls, which are locals of the test
    // bodies.
    FakeHttpServer server;
};

TEST_F(MessageTBTest, DrawsBadgesAndEmotesFromTheServerAtTheirSizes)
{
    auto message = Message(QStringLiteral("Kappa wide"));
    AddBadge(*message);
    AddEmote(*message, QStringLiteral("25"), 0, 4);
    AddEmote(*message, QStringLiteral("wide"), 6, 9);
    MessageTB control;
    control.SetMessage(message);
    ASSERT_TRUE(Rendered(control));

    const QImage loaded = [&] {
        QImage image;
        // Each round paints the control anew until all three pictures are there, and the last grab
        // is kept even when the time runs out, so the checks below then fail with real sizes.
        WaitUntil([&] {
            image = Grab(control, 400);
            return !BoundsOf(image, BadgeBlue).isEmpty() && BoundsOf(image, WideGreen).width() >= 48
                   && !BoundsOf(image, EmoteRed).isEmpty();
        }, 5000);
        return image;
    }();
    const QRect badge = BoundsOf(loaded, BadgeBlue);
    const QRect emote = BoundsOf(loaded, EmoteRed);
    const QRect wide = BoundsOf(loaded, WideGreen);
    // The served badge is 18 pixels wide and the emote 28, so these sizes come from the Desktop
    // profile and not from the files.
    EXPECT_EQ(badge.size(), QSize(20, 20));
    EXPECT_EQ(badge.left(), 0);
    EXPECT_EQ(emote.size(), QSize(24, 24));
    // QRect::right() is the last column inside the rectangle, so the next free column is right() +
    // 1. The 20 pixels leave room for the name and the separator.
    EXPECT_GT(emote.left(), badge.right() + 20) << "the name and the separator lie between";
    // The source is 56 by 28; at a height of 24 the width becomes 56 * 24 / 28 = 48.
    EXPECT_EQ(wide.size(), QSize(48, 24)) << "an emote keeps its proportions at the emote height";
    EXPECT_GE(wide.left(), emote.right() + 1);

    // Both pictures hang three pixels below the base line.
    const QTextLine line = control.Document()->firstBlock().layout()->lineAt(0);
    const double baseline = line.y() + line.ascent();
    // bottom() is the last row inside the picture, so one is added to get its lower edge. The
    // tolerance of one pixel takes up rounding of the fractional base line.
    EXPECT_NEAR(badge.bottom() + 1, baseline + 3, 1.0);
    EXPECT_NEAR(emote.bottom() + 1, baseline + 3, 1.0);
}

TEST_F(MessageTBTest, PlaysAnimatedEmotesWhenTheGifSettingIsOn)
{
    Settings::SetValue(Settings::GifKey, true);
    auto message = Message(QStringLiteral("anim"));
    AddEmote(*message, QStringLiteral("anim"), 0, 3);
    MessageTB control;
    control.SetShowUserName(false);
    control.SetMessage(message);
    ASSERT_TRUE(Rendered(control));

    // A single grab can show just one of the two frames, so what was seen is remembered across
    // rounds. The GIF loops, so a frame missed once comes round again.
    bool first = false;
    bool second = false;
    WaitUntil([&] {
        const QImage image = Grab(control, 200);
        first = first || BoundsOf(image, FirstFrame).size() == QSize(24, 24);
        second = second || BoundsOf(image, SecondFrame).size() == QSize(24, 24);
        return first && second;
    }, 5000);
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

TEST_F(MessageTBTest, ReadsTheTimeStampSettingAndTheSignedInViewerWhenItRenders)
{
    // The setting and the viewer are in place before SetMessage, because the render picks them up
    // by itself; nothing passes them to the control.
    Settings::SetValue(Settings::ChatTimeKey, true);
    CorvaneApi::napis::Models::User viewer;
    viewer.Login = QStringLiteral("viewer");
    MainPage::User = viewer;
    MessageTB control;
    control.SetForeground(QColor(0x12, 0x34, 0x56));
    control.SetMessage(Message(QStringLiteral("hi viewer")));
    ASSERT_TRUE(Rendered(control));

    const auto& inlines = control.Paragraph()->Inlines;
    const auto& stamp = std::get<TextRun>(inlines.front());
    EXPECT_EQ(stamp.Text, "13:45 ");
    EXPECT_EQ(stamp.Foreground, QColor(0x12, 0x34, 0x56));
    EXPECT_DOUBLE_EQ(stamp.Opacity, 0.7);
    // The viewer's login inside the text must be a run of its own, split from "hi ", to carry the
    // bold italic style.
    const auto mention = std::find_if(inlines.begin(), inlines.end(), [](const auto& piece) {
        const auto* run = std::get_if<TextRun>(&piece);
        return run && run->Text == "viewer";
    });
    ASSERT_NE(mention, inlines.end());
    EXPECT_EQ(std::get<TextRun>(*mention).Weight, QFont::Bold);
    EXPECT_EQ(std::get<TextRun>(*mention).Style, QFont::StyleItalic);
}

TEST_F(MessageTBTest, ShowsOnlyTheLatestOfMessagesSetFasterThanTheyRender)
{
    MessageTB control;
    control.SetShowUserName(false);
    // The loop never waits, so a new message is set before the control has been seen to finish the
    // one before it.
    for (int i = 0; i < 30; ++i)
        control.SetMessage(Message(QStringLiteral("message %1").arg(i)));
    ASSERT_TRUE(Rendered(control));
    EXPECT_EQ(Shown(control), "message 29");
    // A condition that never holds makes this a plain pause of 200 ms, in which any leftover
    // render could still arrive and replace the text.
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(Shown(control), "message 29") << "an earlier render came in late";
}

TEST_F(MessageTBTest, DeletionKeepsNameAndBadgesAndReplacesTheText)
{
    auto message = Message(QStringLiteral("bad words"));
    AddBadge(*message);
    MessageTB control;
    control.SetMessage(message);
    ASSERT_TRUE(Rendered(control));
    // There is no wait after this call: the deletion must change the finished paragraph at once.
    control.SetIsDeleted(true);

    const auto& inlines = control.Paragraph()->Inlines;
    // Badge, name, separator and notice: the message's own text is gone, while what stands before
    // it stays.
    ASSERT_EQ(inlines.size(), 4);
    EXPECT_TRUE(std::holds_alternative<Platform::InlineImage>(inlines[0]));
    EXPECT_EQ(std::get<TextRun>(inlines[1]).Text, "Sender");
    EXPECT_EQ(std::get<TextRun>(inlines[2]).Text, ": ");
    const auto& notice = std::get<TextRun>(inlines[3]);
    EXPECT_EQ(notice.Text, "message deleted by a moderator.");
    EXPECT_EQ(notice.Style, QFont::StyleItalic);
    EXPECT_TRUE(notice.Strikethrough);
    ASSERT_NE(control.Document(), nullptr);
    EXPECT_TRUE(control.Document()->toPlainText().endsWith(QLatin1String(": message deleted by a moderator.")));

    // A copy, so that it can be compared with the paragraph after the flag is switched back. The
    // removed text is not restored.
    const auto deleted = control.Paragraph();
    control.SetIsDeleted(false);
    EXPECT_EQ(control.Paragraph(), deleted) << "undeleting changes nothing";
}

TEST_F(MessageTBTest, DeletionWithoutNamesChangesNothingAndAnEarlyDeletionWaitsForTheRender)
{
    MessageTB hidden;
    hidden.SetShowUserName(false);
    hidden.SetMessage(Message(QStringLiteral("bad words")));
    ASSERT_TRUE(Rendered(hidden));
    // With the name hidden the text stays as it was, so deletion has no visible effect here.
    hidden.SetIsDeleted(true);
    EXPECT_EQ(Shown(hidden), "bad words");

    MessageTB early;
    early.SetMessage(Message(QStringLiteral("bad words")));
    // Nothing is rendered yet, so the control has to remember the flag and apply it when the
    // paragraph arrives.
    early.SetIsDeleted(true);
    ASSERT_TRUE(Rendered(early));
    EXPECT_EQ(Shown(early), "Sender: message deleted by a moderator.");
}

TEST_F(MessageTBTest, TimeStampsComeAndGoWithTheSetting)
{
    MessageTB control;
    control.SetMessage(Message(QStringLiteral("hello")));
    ASSERT_TRUE(Rendered(control));
    EXPECT_EQ(Shown(control), "Sender: hello");

    Settings::SetValue(Settings::ChatTimeKey, true);
    // The setting counts for messages rendered later, while this static call reaches controls that
    // already show one. The stamp is expected straight away, without another render.
    MessageTB::UpdateTimeVisibility(true);
    EXPECT_EQ(Shown(control), "13:45 Sender: hello");
    MessageTB::UpdateTimeVisibility(true);
    EXPECT_EQ(Shown(control), "13:45 Sender: hello") << "a second switch adds no second stamp";
    EXPECT_DOUBLE_EQ(std::get<TextRun>(control.Paragraph()->Inlines.front()).Opacity, 0.7);

    Settings::SetValue(Settings::ChatTimeKey, false);
    MessageTB::UpdateTimeVisibility(false);
    EXPECT_EQ(Shown(control), "Sender: hello");
    // With no stamp left to remove, taking away the first inline blindly would lose the sender's
    // name.
    MessageTB::UpdateTimeVisibility(false);
    EXPECT_EQ(Shown(control), "Sender: hello") << "the name is not taken for a stamp";
}

TEST_F(MessageTBTest, AMessageThatCannotBeWrittenShowsNothing)
{
    auto broken = Message(QStringLiteral("Kappa"));
    // "Kappa" ends at index 4, so a range of 2 to 9 runs past the text and the message cannot be
    // written.
    AddEmote(*broken, QStringLiteral("25"), 2, 9);
    MessageTB control;
    control.SetMessage(Message(QStringLiteral("before")));
    ASSERT_TRUE(Rendered(control));
    int changes = 0;
    // Connected after the first render, so that its changes are not counted.
    QObject::connect(&control, &MessageTB::ContentChanged, [&changes] { ++changes; });
    control.SetMessage(broken);
    // One change clears the control, the next one is the finished render.
    ASSERT_TRUE(WaitUntil([&] { return changes >= 2; }, 5000));
    EXPECT_EQ(control.Paragraph(), std::nullopt);
    EXPECT_EQ(control.Document(), nullptr);
    EXPECT_EQ(control.heightForWidth(300), 0);

    // A failed render must not leave the control stuck: the next good message shows as usual.
    control.SetMessage(Message(QStringLiteral("after")));
    ASSERT_TRUE(Rendered(control));
    EXPECT_EQ(Shown(control), "Sender: after");
}

TEST_F(MessageTBTest, ASenderWithoutAColourGetsATableColourOnlyWhenAsked)
{
    auto message = Message(QStringLiteral("hi"));
    message->Color.clear();
    MessageTB random;
    random.SetMessage(message);
    MessageTB plain;
    plain.SetRandomColor(false);
    plain.SetMessage(message);
    ASSERT_TRUE(Rendered(random));
    ASSERT_TRUE(Rendered(plain));

    const auto& name = std::get<TextRun>(random.Paragraph()->Inlines.front());
    ASSERT_TRUE(name.Foreground.has_value());
    // QColor::name() writes its hex digits in lower case, so the name is raised to upper case
    // before the lookup.
    EXPECT_TRUE(ColorHelpers::colors().contains(name.Foreground->name().toUpper()));
    // No colour at all is expected here, rather than some default, when random colours are
    // switched off.
    EXPECT_EQ(std::get<TextRun>(plain.Paragraph()->Inlines.front()).Foreground, std::nullopt);
}

TEST_F(MessageTBTest, SizeProfileAndLineLimit)
{
    auto message = Message(QStringLiteral("a long message that wraps over several lines at a narrow width"));
    AddBadge(*message);
    MessageTB control;
    control.SetSize(ChatSizes::Xbox);
    control.SetMessage(message);
    ASSERT_TRUE(Rendered(control));
    EXPECT_EQ(control.Document()->defaultFont().pixelSize(), 11);
    EXPECT_EQ(std::get<Platform::InlineImage>(control.Paragraph()->Inlines.front()).Height, 15);

    const int all = control.heightForWidth(120);
    control.SetMaxLines(1);
    const int one = control.heightForWidth(120);
    // The document is laid out again at the measured width, so that the lines read below are the
    // ones heightForWidth(120) has to account for.
    control.Document()->setTextWidth(120);
    const QTextLayout* layout = control.Document()->firstBlock().layout();
    // Unless the text wraps to several lines, a limit of one would cut nothing and the comparison
    // would be empty.
    ASSERT_GT(layout->lineCount(), 2);
    // The expected height is read from the first line itself, as the badge on it can make it
    // taller than plain text. It is rounded up so that no part of the line is cut off.
    EXPECT_EQ(one, static_cast<int>(std::ceil(layout->lineAt(0).height())));
    EXPECT_LT(one, all);
}

TEST_F(MessageTBTest, LinksOpenInTheBrowserAndNothingElseDoes)
{
    OpenedAddresses handler;
    // The handler takes mailto as well, so a mail link opened by mistake would be recorded here
    // instead of starting a mail program.
    for (const char* scheme : {"http", "https", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &handler, "Open");
    MessageTB control;
    control.SetShowUserName(false);
    control.SetMessage(Message(QStringLiteral("go https://x.test/page now or bob@mail.test")));
    ASSERT_TRUE(Rendered(control));
    control.resize(600, control.heightForWidth(600));

    const QString text = control.Document()->toPlainText();
    const QTextLine line = control.Document()->firstBlock().layout()->lineAt(0);
    const auto pointAt = [&](const QString& word) {
        // One past the start of the word gives the position after its first letter, and one more
        // pixel lands inside the second: for "go " that is the "o". With the name hidden and no
        // pictures, offsets in the plain text match cursor positions in the line.
        const int at = static_cast<int>(text.indexOf(word)) + 1;
        return QPoint(static_cast<int>(line.cursorToX(at)) + 1, static_cast<int>(line.y() + line.height() / 2));
    };
    WidgetInput::Click(&control, pointAt(QStringLiteral("go ")));
    EXPECT_TRUE(handler.Opened.isEmpty());
    WidgetInput::Click(&control, pointAt(QStringLiteral("x.test")));
    EXPECT_EQ(handler.Opened, QList<QUrl>{QUrl(QStringLiteral("https://x.test/page"))});
    WidgetInput::Click(&control, pointAt(QStringLiteral("bob@")));
    // The count stays at the one address from the click before.
    EXPECT_EQ(handler.Opened.size(), 1) << "mail links are not opened";

    // The handler is a local object, so the schemes are released before it goes away.
    for (const char* scheme : {"http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

} // namespace

#include "MessageTBTest.moc"
