/*
 * Runs a real ChatListView on a ChatItemsModel and checks which rows own a widget, where the
 * widgets lie, how they are reused and how older rows fade. A test changes the model, calls
 * Settle() so that the postponed layout runs, and then inspects the view. Realized() is both a
 * query and a check, since it compares each widget with its row on the way. The last test paints
 * the view into an image, with pictures fetched from a local server.
 */
#include "UserControls/Chat/ChatListView.h"
#include "UserControls/Chat/ChatTemplate.h"
#include "UserControls/Chat/MessageTB.h"
#include "UserControls/Chat/NoticeTemplate.h"

#include "Config/AppConfig.h"
#include "FakeHttpServer.h"
#include "MainPage.h"
#include "Settings.h"
#include "WaitUntil.h"

#include <QBuffer>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace Corvane;
using CorvaneApi::Data::ChatMessage;
using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using CorvaneFakes::WaitUntil;

QList<ChatItem> Texts(int from, int count)
{
    QList<ChatItem> items;
    for (int i = from; i < from + count; ++i)
        items.append(QStringLiteral("line %1").arg(i));
    return items;
}

// A null widget or a template of another kind gives an empty string, so callers can pass the
// result of RowWidget() directly.
QString TextOf(const ChatItemTemplate* widget)
{
    const auto* notice = qobject_cast<const NoticeTemplate*>(widget);
    return notice ? notice->Text()->text() : QString();
}

// A widget with no opacity effect counts as fully drawn, so the tests accept either way of showing
// a row at 1.0.
qreal OpacityOf(const QWidget* widget)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

class ChatListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Shared::Settings::SetValue(Shared::Settings::ChatTimeKey, false);
        Shared::Settings::SetValue(Shared::Settings::GifKey, false);
        MainPage::User.reset();
        view.resize(300, 200);
        // The view has to be shown, because a child widget reports isVisible() only when its
        // ancestors are visible, and Realized() checks that.
        view.show();
        QObject::connect(&view, &ChatListView::LayoutUpdated, [this] { ++layouts; });
        view.SetModel(&model);
    }

    // Lets the pending layout run (layouts come at most about 30 times a second).
    void Settle()
    {
        // The condition never holds, so the full 80 ms pass. At about 33 ms between layouts that
        // leaves room for a pending one to run.
        WaitUntil([] { return false; }, 80);
    }

    // The rows that have a widget, in order; checks that each widget shows its row's entry and
    // lies where the row lies.
    QList<int> Realized()
    {
        QList<int> rows;
        // RowRect() counts from the top of the whole list, a widget's geometry from the top of the
        // viewport. With an offset of 200, a row at 260 has its widget at y 60.
        const int offset = view.verticalScrollBar()->value();
        for (int i = 0; i < view.RowCount(); ++i) {
            ChatItemTemplate* widget = view.RowWidget(i);
            if (!widget)
                continue;
            rows.append(i);
            EXPECT_TRUE(widget->isVisible()) << i;
            EXPECT_EQ(widget->geometry(), view.RowRect(i).translated(0, -offset)) << i;
            // Model and view are read by the same index, so a changed model needs a Settle()
            // first. Only text entries can be compared this way; other kinds are checked for
            // position alone.
            if (const auto* text = std::get_if<QString>(&model.At(i))) {
                EXPECT_EQ(TextOf(widget), *text) << i;
            }
        }
        // Starts at the second entry, so a list with no rows or just one passes without a
        // comparison.
        for (int k = 1; k < rows.size(); ++k)
            EXPECT_EQ(rows[k], rows[k - 1] + 1) << "the rows with a widget are one run";
        return rows;
    }

    // Every template the view ever made.
    int Templates() const { return view.viewport()->findChildren<ChatItemTemplate*>(Qt::FindDirectChildrenOnly).size(); }

    QList<qreal> Opacities()
    {
        QList<qreal> opacities;
        // A row without a widget is recorded as -1.0, which no opacity can be, so it cannot pass
        // for a fully faded row.
        for (int i = 0; i < view.RowCount(); ++i)
            opacities.append(view.RowWidget(i) ? OpacityOf(view.RowWidget(i)) : -1.0);
        return opacities;
    }

    // Declared before the view and therefore destroyed after it, so the model is still there while
    // the view that points to it is torn down.
    ChatItemsModel model;
    ChatListView view;
    // Counts the LayoutUpdated signals; a test sets it to zero just before the step it wants to
    // measure.
    int layouts = 0;
};

TEST_F(ChatListViewTest, ShowsTheNewestRowsAtTheBottomAndReusesTheirWidgets)
{
    model.Append(Texts(0, 50));
    Settle();
    ASSERT_EQ(view.RowCount(), 50);
    QList<int> rows = Realized();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.back(), 49);
    EXPECT_LT(rows.size(), 20) << "rows far above the viewport have no widget";
    // QRect::bottom() is the last pixel row inside the rectangle, so one is added to get the edge
    // that must meet the viewport's height.
    EXPECT_EQ(view.RowWidget(49)->geometry().bottom() + 1, view.viewport()->height())
        << "the newest line sits at the bottom";
    EXPECT_TRUE(view.FollowsNewest());
    // Taken once the viewport is full; later steps compare against it to show that scrolled-out
    // widgets are recycled.
    const int made = Templates();

    // One drain of a busy chat: new lines in, the oldest out, laid out once.
    layouts = 0;
    model.Append(Texts(50, 30));
    model.RemoveFirst(30);
    Settle();
    EXPECT_EQ(layouts, 1);
    ASSERT_EQ(view.RowCount(), 50);
    rows = Realized();
    EXPECT_EQ(rows.back(), 49);
    EXPECT_EQ(TextOf(view.RowWidget(49)), "line 79");
    EXPECT_EQ(Templates(), made) << "the rows took idle widgets instead of new ones";

    // Reset: a fresh, shorter list.
    model.Clear();
    model.Append(Texts(100, 3));
    Settle();
    rows = Realized();
    EXPECT_EQ(rows, (QList<int>{0, 1, 2}));
    // Three rows do not fill the viewport. They start at the top of the list instead of being
    // pushed down to the bottom edge.
    EXPECT_EQ(view.RowRect(0).top(), 0);
    EXPECT_EQ(Templates(), made);

    // Detached: nothing is shown, and the model's changes no longer reach the view.
    view.SetModel(nullptr);
    model.Append(Texts(200, 5));
    Settle();
    EXPECT_EQ(view.RowCount(), 0);
    EXPECT_TRUE(Realized().isEmpty());
}

// The lines shown on screen, top to bottom.
QStringList Shown(ChatListView& view)
{
    // Reused widgets are not in screen order among the children, so they are sorted by y.
    // Filtering by visibility and by the viewport's rectangle leaves out idle widgets and rows
    // outside the visible area.
    QList<const ChatItemTemplate*> widgets;
    for (const auto* widget : view.viewport()->findChildren<ChatItemTemplate*>(Qt::FindDirectChildrenOnly))
        if (widget->isVisible() && widget->geometry().intersects(view.viewport()->rect()))
            widgets.append(widget);
    std::sort(widgets.begin(), widgets.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    QStringList texts;
    for (const auto* widget : widgets)
        texts.append(TextOf(widget));
    return texts;
}

TEST_F(ChatListViewTest, AFloodThatReplacesEveryLineNeverLeavesTheListDrawnEmpty)
{
    model.Append(Texts(0, 99));
    Settle();
    const QStringList before = Shown(view);
    ASSERT_FALSE(before.isEmpty());
    for (int batch = 1; batch <= 5; ++batch) {
        // A batch larger than the list: every line on screen goes before the next layout.
        model.Append(Texts(batch * 1000, 150));
        model.RemoveFirst(150);
        // Read before Settle(), when the model no longer holds the lines on screen. Their widgets
        // have to stay until the next layout puts others in their place.
        EXPECT_FALSE(Shown(view).isEmpty()) << "between two layouts the screen keeps lines, batch " << batch;
        Settle();
        const QStringList shown = Shown(view);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last(), QStringLiteral("line %1").arg(batch * 1000 + 149)) << "the newest line is shown";
        Realized();
    }
}

TEST_F(ChatListViewTest, KindsOfRowsTakeTemplatesOfTheirOwnKind)
{
    auto message = std::make_shared<ChatMessage>();
    message->Id = QStringLiteral("1");
    message->DisplayName = QStringLiteral("Sender");
    message->Content = QStringLiteral("hello there");
    // One entry of each kind, and last a null chat line. The user notice has no data, but it is
    // not null and so still gets a template.
    model.Append({QStringLiteral("Welcome!"), std::make_shared<ChatMessageVM>(message),
                  std::make_shared<UserNoticeVM>(), std::shared_ptr<ChatMessageVM>()});
    Settle();
    ASSERT_EQ(view.RowCount(), 4);
    EXPECT_EQ(view.RowWidget(0)->Kind(), ChatTemplateKind::NoticeTemplate);
    EXPECT_EQ(view.RowWidget(1)->Kind(), ChatTemplateKind::ChatTemplate);
    EXPECT_EQ(view.RowWidget(2)->Kind(), ChatTemplateKind::UserNoticeTemplate);
    EXPECT_EQ(view.RowWidget(3), nullptr) << "a null entry has no template";
    // The null entry still counts as a row, which keeps the view's indices equal to the model's.
    // It only takes no height.
    EXPECT_EQ(view.RowRect(3).height(), 0);

    // The chat line's height follows its render.
    auto* line = qobject_cast<ChatTemplate*>(view.RowWidget(1));
    // The paragraph exists only after the render, and it can change the height the line needs. The
    // following Settle() lets the view lay the row out again with that height.
    ASSERT_TRUE(WaitUntil([&] { return line->Message()->Paragraph().has_value(); }, 5000));
    Settle();
    EXPECT_EQ(view.RowRect(1).height(), line->heightForWidth(view.viewport()->width()));
    EXPECT_EQ(line->height(), view.RowRect(1).height());

    // A chat line never takes a notice's widget.
    model.RemoveFirst(4);
    // The list was just emptied, so the only ChatTemplate is idle. The new chat line has to take
    // exactly that widget, hence the comparison of pointers below.
    model.Append({std::make_shared<ChatMessageVM>(message)});
    Settle();
    EXPECT_EQ(view.RowWidget(0), line);
}

TEST_F(ChatListViewTest, HoldsTheLinesUnderTheViewerWhoScrolledUp)
{
    model.Append(Texts(0, 60));
    Settle();
    QScrollBar* bar = view.verticalScrollBar();
    // Makes sure that position 200 is well away from the bottom; near it the view could still
    // count as following the newest line.
    ASSERT_GT(bar->maximum(), 300);
    bar->setValue(200);
    EXPECT_FALSE(view.FollowsNewest());
    Settle();
    // The line at the top of the viewport, and where it is.
    int anchor = -1;
    for (int i = 0; i < view.RowCount(); ++i) {
        // Takes the first row that reaches pixel 200. A row covering 190 to 209 is chosen, while
        // one ending at 199 lies wholly above the viewport and is passed over.
        if (view.RowRect(i).bottom() >= 200) {
            anchor = i;
            break;
        }
    }
    // Three rows are about to be removed from the front, so the anchor needs that many before it
    // for anchor - 3 to stay a valid index.
    ASSERT_GE(anchor, 5);
    const QString anchorText = TextOf(view.RowWidget(anchor));
    const int anchorY = view.RowWidget(anchor)->y();

    model.Append(Texts(60, 20));
    model.RemoveFirst(3);
    Settle();
    Realized();
    ASSERT_EQ(TextOf(view.RowWidget(anchor - 3)), anchorText);
    // The y is relative to the viewport. For it to stay the same, the scroll value has to shrink
    // by the height of the three removed rows, while the 20 appended ones must not affect it.
    EXPECT_EQ(view.RowWidget(anchor - 3)->y(), anchorY) << "the line under the viewer did not move";
    EXPECT_FALSE(view.FollowsNewest());

    // Back at the bottom, the newest line is followed again.
    bar->setValue(bar->maximum());
    // Reaching the maximum turns following back on at once, with no layout in between.
    EXPECT_TRUE(view.FollowsNewest());
    model.Append(Texts(80, 5));
    Settle();
    const QList<int> rows = Realized();
    EXPECT_EQ(rows.back(), view.RowCount() - 1);
    EXPECT_EQ(TextOf(view.RowWidget(rows.back())), "line 84");
    EXPECT_EQ(bar->value(), bar->maximum());
}

// One list length and the opacity expected for each of its rows.
struct FadingCase {
    int lines;
    QList<qreal> expected; // oldest first
};

// Reuses the fixture's view, model and helpers, and adds the parameter that TEST_P needs.
class ChatListFadingTest : public ChatListViewTest, public ::testing::WithParamInterface<FadingCase> {};

QList<qreal> Repeat(int count, qreal value)
{
    return QList<qreal>(count, value);
}

TEST_P(ChatListFadingTest, FadesTheOlderLinesAroundTheViewport)
{
    const FadingCase& c = GetParam();
    // Tall enough for the longest case of 15 lines, so each row has a widget and the expected list
    // needs no -1.0 entries.
    view.resize(300, 600);
    view.SetFading(true);
    model.Append(Texts(0, c.lines));
    Settle();
    ASSERT_EQ(Realized().size(), c.lines) << "every line fits in the viewport";
    EXPECT_EQ(Opacities(), c.expected);

    // Switching the fading off has to restore rows that were already faded, not just leave new
    // ones alone.
    view.SetFading(false);
    Settle();
    EXPECT_EQ(Opacities(), Repeat(c.lines, 1.0));
}

// Counted from the newest line, the first 7 are fully drawn, the next 3 have 0.6, the one after
// has 0.2 and the rest have 0.0. The lengths lie on both sides of the steps: 7 and 8, then 11 and
// 12.
INSTANTIATE_TEST_SUITE_P(
    Lines, ChatListFadingTest,
    ::testing::Values(FadingCase{1, Repeat(1, 1.0)}, FadingCase{7, Repeat(7, 1.0)},
                      FadingCase{8, QList<qreal>{0.6} + Repeat(7, 1.0)},
                      FadingCase{11, QList<qreal>{0.2, 0.6, 0.6, 0.6} + Repeat(7, 1.0)},
                      FadingCase{12, QList<qreal>{0.0, 0.2, 0.6, 0.6, 0.6} + Repeat(7, 1.0)},
                      FadingCase{15, Repeat(4, 0.0) + QList<qreal>{0.2, 0.6, 0.6, 0.6} + Repeat(7, 1.0)}));

TEST_F(ChatListViewTest, FadingCountsOnlyTheLinesAroundTheViewport)
{
    view.resize(300, 400);
    view.SetFading(true);
    model.Append(Texts(0, 60));
    Settle();
    Realized();
    const QList<qreal> opacities = Opacities();
    // The rows whose top lies in the viewport, and one more at each end.
    const int value = view.verticalScrollBar()->value();
    QList<int> window;
    for (int i = 0; i < view.RowCount(); ++i) {
        const int top = view.RowRect(i).top();
        // A row cut off by the upper edge has its top above the viewport, so it is not collected
        // here; prepending one index afterwards brings it in. Nothing is added at the lower end,
        // because the newest row is already the last one.
        if (top >= value && top <= value + view.viewport()->height())
            window.append(i);
    }
    ASSERT_GT(window.front(), 0);
    window.prepend(window.front() - 1);
    const int count = static_cast<int>(window.size());
    // With at least 13 rows the loop over the fully faded ones has something to check. For a count
    // of 20, index 13 is fully drawn, 12 and 10 have 0.6, 9 has 0.2, and 0 to 8 have 0.0.
    ASSERT_GE(count, 13);
    EXPECT_EQ(window.back(), view.RowCount() - 1);
    EXPECT_EQ(opacities[window[count - 7]], 1.0);
    EXPECT_EQ(opacities[window[count - 8]], 0.6);
    EXPECT_EQ(opacities[window[count - 10]], 0.6);
    EXPECT_EQ(opacities[window[count - 11]], 0.2);
    for (int k = 0; k < count - 11; ++k)
        EXPECT_EQ(opacities[window[k]], 0.0) << k;

    // Rows reused for newer lines start fully drawn; the newest stay untouched by the fading.
    model.Append(Texts(60, 40));
    model.RemoveFirst(40);
    Settle();
    for (int i = view.RowCount() - 7; i < view.RowCount(); ++i)
        EXPECT_EQ(OpacityOf(view.RowWidget(i)), 1.0) << i;

    // The number set is one less than the rows left fully drawn: with 2, the row two above the
    // newest still has 1.0 and the one three above is the first to fade.
    view.SetVisibleItems(2);
    Settle();
    const int last = view.RowCount() - 1;
    EXPECT_EQ(OpacityOf(view.RowWidget(last - 2)), 1.0);
    EXPECT_EQ(OpacityOf(view.RowWidget(last - 3)), 0.6);
}

// Draws chat lines with badges and emotes served from the stand-in image server.
TEST_F(ChatListViewTest, DrawsBadgesAndEmotesOfItsLines)
{
    const QColor badgeBlue(0, 0, 255);
    const QColor emoteRed(255, 0, 0);
    // A single flat colour in a lossless format without alpha, so that the painted pixels can be
    // matched by exact colour.
    const auto png = [](const QColor& color) {
        QImage image(QSize(28, 28), QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    FakeHttpServer server;
    const QByteArray badgePng = png(badgeBlue);
    const QByteArray emotePng = png(emoteRed);
    server.Route("GET", "/badges/sub.png", [&](const RecordedRequest&) {
        return FakeResponse::Text(badgePng, 200, "image/png");
    });
    server.Route("GET", "/emoticons/v1/25/1.0", [&](const RecordedRequest&) {
        return FakeResponse::Text(emotePng, 200, "image/png");
    });
    const std::string root = server.BaseUrl().toString().toStdString();
    // The addresses of emotes are built from these roots, so they must be in place before the
    // lines are shown. A badge carries its full address itself.
    Shared::AppConfig::Override({{"emotes", {{"twitchImageRoot", root}, {"bttvImageRoot", root}}}});

    QList<ChatItem> lines;
    for (int i = 0; i < 3; ++i) {
        auto message = std::make_shared<ChatMessage>();
        message->Id = QString::number(i);
        message->DisplayName = QStringLiteral("viewer%1").arg(i);
        // A black name cannot add blue or red pixels to the counts below.
        message->Color = QStringLiteral("#000000");
        message->Content = QStringLiteral("Kappa hi");
        auto badge = std::make_shared<CorvaneApi::Badges::v1::Badge>();
        badge->ImageUrl1X = server.BaseUrl().resolved(QUrl(QStringLiteral("/badges/sub.png")));
        message->Badges = QList{badge};
        CorvaneApi::Data::ChatEmoticon emote;
        emote.Id = QStringLiteral("25");
        // Both ends are inclusive: 0 to 4 covers the five letters of "Kappa" and leaves " hi" as
        // text.
        emote.Indexes = {{0, 4}};
        message->Emoticons = QList{emote};
        lines.append(std::make_shared<ChatMessageVM>(message));
    }
    model.Append(lines);

    // Returns the number of matching pixels and widens bounds to enclose them. The rectangle is
    // only ever extended, so the caller has to clear it before each count.
    const auto count = [](const QImage& image, const QColor& color, QRect* bounds) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == color) {
                    ++n;
                    *bounds |= QRect(x, y, 1, 1);
                }
        return n;
    };
    QImage image;
    QRect badges;
    QRect emotes;
    const bool drawn = WaitUntil([&] {
        // Pictures arrive some time after the lines, so each attempt paints a fresh white image
        // instead of adding to the last one.
        image = QImage(view.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        view.render(&image);
        badges = emotes = QRect();
        // Three pictures of at least 20 by 20 make 1200 blue pixels, and three of 24 by 24 make
        // 1728 red ones. The limits lie below the 28 by 28 source to leave room for scaling.
        return count(image, badgeBlue, &badges) >= 3 * 20 * 20 && count(image, emoteRed, &emotes) >= 3 * 24 * 24;
    }, 5000);
    // Cleared before the ASSERT, which leaves the test on failure and would otherwise pass the
    // override on to later tests.
    Shared::AppConfig::ClearOverride();
    ASSERT_TRUE(drawn) << "three badges and three emotes";
    EXPECT_LT(badges.left(), emotes.left()) << "badges come before the text";
    // The rectangle encloses all the badges together, so this height is reached only if they are
    // stacked and not side by side.
    EXPECT_GE(badges.height(), 3 * 20) << "one line under the other";
    EXPECT_LE(badges.bottom() + 1, view.viewport()->height());
}

} // namespace
