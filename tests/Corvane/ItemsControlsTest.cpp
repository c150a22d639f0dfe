/*
 * Drives the two item controls as real widgets: a test fills a control with view models, shows it,
 * lets events run with Settle, and then either reads pixels from a rendered viewport or clicks a
 * row. Thumbnails come from a local fake HTTP server through an ImageEx with a temporary cache
 * directory, so a card can be examined before and after its picture arrives. The click tests
 * extend the painting fixture with a navigation frame and read back the page type and parameter
 * the click produced. Paging tests hide and show the grid to check what it releases and restores.
 */
#include "UserControls/ListControls/ItemsGV.h"
#include "UserControls/ListControls/ItemsLV.h"

#include "AdaptiveGridView.h"
#include "Data/ItemList.h"
#include "FakeHttpServer.h"
#include "Frame.h"
#include "ImageEx.h"
#include "MainPage.h"
#include "Page.h"
#include "PngImages.h"
#include "ViewModels/SearchChannelVM.h"
#include "ViewModels/StreamVM.h"
#include "ViewModels/ThumbGrid.h"
#include "Views/ChannelViewParameter.h"
#include "Views/PlayerView.h"
#include "Views/ShellPages.h"
#include "WaitUntil.h"
#include "WidgetInput.h"

#include <QApplication>
#include <QImage>
#include <QHelpEvent>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Corvane;
using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using CorvaneFakes::WaitUntil;

// The thumbnail, badge and text rectangles below are computed from this value, so it has to agree
// with the margin the cards are painted with. Otherwise the probes read the wrong pixels.
constexpr int M = 6; // the cards' margin

// The login is derived from the id, which is why a click on the stream with id 2 is expected to
// carry "login-2". Leaving the preview empty gives a card without a picture to load.
std::shared_ptr<StreamVM> Stream(const QString& id, const QString& preview = {}, bool rerun = false,
                                 const QString& title = QStringLiteral("Title"))
{
    auto data = std::make_shared<CorvaneApi::Data::TwitchStream>();
    data->Id = id;
    data->BroadcasterLogin = QStringLiteral("login-") + id;
    data->BroadcasterName = QStringLiteral("Name ") + id;
    data->Title = title;
    data->Game = QStringLiteral("Chess");
    data->PreviewImage = preview;
    data->IsRerun = rerun;
    data->ViewersCount = 1234;
    return std::make_shared<StreamVM>(data);
}

// Handling one event can post others, such as a layout followed by a paint, hence several rounds.
// This does not wait for the network; a test that needs a downloaded image also polls with
// WaitUntil.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The image has the widget's logical size and a pixel ratio of 1, so widget coordinates can be
// used directly as pixel coordinates.
QImage Render(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    widget->render(&image);
    return image;
}

// The limits leave room for scaling and blending, so the test does not depend on an exact 0, 0,
// 255.
bool IsBlue(QColor c)
{
    return c.blue() > 200 && c.red() < 60 && c.green() < 60;
}

// Pixels of `area` that differ from its corner pixel (the background).
int MarkedPixels(const QImage& image, const QRect& area)
{
    // The area's top-left pixel must be plain background and the area must lie inside the image,
    // or the count means nothing.
    const QRgb background = image.pixel(area.topLeft());
    int marked = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            marked += image.pixel(x, y) != background ? 1 : 0;
    return marked;
}

// Supplies the image server, the cache directory and the image loader shared by the painting and
// click tests.
class ItemsGVTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without a
        // usable cache directory.
        ASSERT_TRUE(cache.isValid());
        server.Route("GET", "/preview.png", [](const RecordedRequest&) {
            return FakeResponse::Text(CorvaneFakes::SolidPng(320, 180, Qt::blue), 200, "image/png");
        });
    }

    QString Preview() const { return server.BaseUrl().toString() + QStringLiteral("/preview.png"); }

    // Declaration order matters: images is built from cache.path(), and on destruction it goes
    // away before the server and the directory it uses.
    QTemporaryDir cache;
    FakeHttpServer server;
    Platform::ImageEx images{ cache.path() };
};

TEST_F(ItemsGVTest, PaintsAStreamCardWithItsThumbnailOnceTheImageArrives)
{
    ItemsGV grid(nullptr, &images);
    grid.SetDesiredWidth(300);
    grid.SetItemsSource(new ItemList({ Stream("1", Preview()) }));
    grid.resize(700, 500);
    grid.show();
    Settle();

    QWidget* viewport = grid.GV()->viewport();
    const QRect cell = grid.GV()->visualRect(grid.ItemsSource()->index(0, 0));
    // A cell may be wider than the desired 300, so the thumbnail is measured from the actual cell:
    // one of 312 pixels leaves 312 - 2 * 6 = 300 for the picture.
    ASSERT_GE(cell.width(), 300);
    const int thumbWidth = cell.width() - 2 * M;
    const QRect thumb(cell.x() + M, cell.y() + M, thumbWidth, int(std::lround(ThumbGrid::WideHeight(thumbWidth))));
    EXPECT_GT(cell.height(), thumb.height() + 2 * M); // the texts sit below the 16:9 thumbnail

    EXPECT_FALSE(IsBlue(Render(viewport).pixelColor(thumb.center()))); // a placeholder first
    // The download finishes asynchronously, so the state is polled for up to five seconds. The
    // Settle after it delivers events still pending once the image is ready.
    ASSERT_TRUE(WaitUntil([&] { return images.StateOf(QUrl(Preview())) == Platform::ImageEx::State::Ready; }, 5000));
    Settle();
    const QImage painted = Render(viewport);
    EXPECT_TRUE(IsBlue(painted.pixelColor(thumb.center())));
    // A point two pixels from the right edge shows that the picture spans the width, not just the
    // middle.
    EXPECT_TRUE(IsBlue(painted.pixelColor(thumb.bottomRight() - QPoint(2, 40))));
    // The live badge in the thumbnail's corner.
    const QColor badge = painted.pixelColor(thumb.topLeft() + QPoint(6, 6));
    EXPECT_GT(badge.red(), 200);
    EXPECT_LT(badge.blue(), 60);
    // Title, name and game below it.
    const QRect texts(thumb.x() + 40, thumb.bottom() + M, thumb.width() - 40, cell.bottom() - thumb.bottom() - 2 * M);
    // The threshold only shows that something was drawn there; an exact count would vary with the
    // font.
    EXPECT_GT(MarkedPixels(painted, texts), 50);
}

TEST_F(ItemsGVTest, ARerunShowsTheRerunBadgeInsteadOfTheLiveOne)
{
    ItemsGV grid(nullptr, &images);
    grid.SetDesiredWidth(300);
    grid.SetItemsSource(new ItemList({ Stream("1", {}, false), Stream("2", {}, true) }));
    grid.resize(700, 500);
    grid.show();
    Settle();
    const QImage painted = Render(grid.GV()->viewport());
    // Probes the same spot in either card, six pixels inside the thumbnail's corner. Neither
    // stream has a preview, so no picture colours affect the reading.
    const auto badgeOf = [&](int row) {
        const QRect cell = grid.GV()->visualRect(grid.ItemsSource()->index(row, 0));
        return painted.pixelColor(cell.topLeft() + QPoint(M + 6, M + 6));
    };
    EXPECT_GT(badgeOf(0).red(), 200);
    EXPECT_LT(badgeOf(0).green(), 60);
    const QColor rerun = badgeOf(1);
    // Nearly equal red and green exclude the red badge, and the limit of 160 on the next line
    // excludes a white or pale background.
    EXPECT_LT(std::abs(rerun.red() - rerun.green()), 20); // grey
    EXPECT_LT(rerun.red(), 160);
}

TEST_F(ItemsGVTest, ShowsTheTagsAsATooltipOfPlainText)
{
    auto stream = Stream("1");
    stream->Data->Tags = { QStringLiteral("English"), QStringLiteral("<b>Gaming</b>") };
    ItemsGV grid(nullptr, &images);
    grid.SetItemsSource(new ItemList({ stream }));
    grid.resize(700, 500);
    grid.show();
    Settle();
    const QPoint at = grid.GV()->visualRect(grid.ItemsSource()->index(0, 0)).center();
    // The event is sent straight to the viewport, so the test needs no real hovering or tooltip
    // delay. It carries the position in both viewport and screen coordinates.
    QHelpEvent help(QEvent::ToolTip, at, grid.GV()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.GV()->viewport(), &help);
    // The qt wrapper makes Qt treat the text as rich text, so a tag's own markup must be escaped
    // to appear literally.
    EXPECT_EQ(QToolTip::text(), QStringLiteral("<qt>#English, &lt;b&gt;Gaming&lt;/b&gt;</qt>"));
    // The tooltip is shared by the whole application, so it is hidden before another test can read
    // it.
    QToolTip::hideText();
}

TEST_F(ItemsGVTest, KeepsALongTitleInsideItsOwnCard)
{
    ItemsGV grid(nullptr, &images);
    grid.SetDesiredWidth(300);
    // Two hundred wide letters cannot fit a card of about 300 pixels, while the neighbour's empty
    // title leaves its line blank to reveal any overflow.
    grid.SetItemsSource(new ItemList({ Stream("1", {}, false, QString(200, QLatin1Char('W'))),
                                       Stream("2", {}, false, QString()) }));
    grid.resize(700, 500);
    grid.show();
    Settle();
    const QImage painted = Render(grid.GV()->viewport());
    const QRect second = grid.GV()->visualRect(grid.ItemsSource()->index(1, 0));
    const int thumbHeight = int(std::lround(ThumbGrid::WideHeight(second.width() - 2 * M)));
    const int lineHeight = QFontMetrics(grid.GV()->font()).height() + 2;
    // The second card's title line is empty: nothing of the first title ran into it.
    const QRect titleLine(second.x() + 2 * M + 32, second.y() + 2 * M + thumbHeight, second.width() - 3 * M - 32,
                          lineHeight);
    // The strip starts 2 * 6 + 32 = 44 pixels into the card and is 50 narrower than it, so it
    // stops one margin short of the right edge.
    EXPECT_EQ(MarkedPixels(painted, titleLine), 0);
}

TEST_F(ItemsGVTest, ComesBackWithItsItemsWhereTheUserLeftThem)
{
    QList<ItemPtr> items;
    for (int i = 0; i < 300; ++i)
        items << Stream(QString::number(i));
    // The QPointer becomes null when the list is deleted, which lets the end of the test see that
    // the grid disposed of it.
    QPointer<ItemList> list = new ItemList(items);
    QStackedWidget pages;
    auto* grid = new ItemsGV(nullptr, &images);
    pages.addWidget(grid);
    pages.addWidget(new QWidget);
    grid->SetItemsSource(list);
    pages.resize(800, 600);
    pages.show();
    Settle();
    ASSERT_EQ(grid->GV()->model(), list);
    grid->GV()->ScrollToVerticalOffset(1500);

    // Switching pages hides the grid. The view then has no model, but the control keeps the source
    // and the offset needed to restore it.
    pages.setCurrentIndex(1);
    EXPECT_EQ(grid->GV()->model(), nullptr); // let go while away
    EXPECT_EQ(grid->ItemsSource(), list);
    EXPECT_EQ(grid->RememberedVerticalOffset(), 1500);

    pages.setCurrentIndex(0);
    EXPECT_EQ(grid->GV()->model(), list);
    EXPECT_EQ(grid->GV()->VerticalOffset(), 1500);

    // A new list set while away starts at its top.
    pages.setCurrentIndex(1);
    // The new list reuses the first 200 view models, so they must outlive the old list. It is also
    // long enough that offset 0 is not simply the result of having nothing to scroll.
    auto* other = new ItemList(items.mid(0, 200));
    grid->SetItemsSource(other);
    pages.setCurrentIndex(0);
    EXPECT_EQ(grid->GV()->model(), other);
    EXPECT_EQ(grid->GV()->VerticalOffset(), 0);
    // processEvents does not reliably run deferred deletions outside an event loop, so they are
    // flushed explicitly before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull()); // the replaced source the grid had taken is gone
}

// ---- Clicks --------------------------------------------------------------------------------

class StandInChannel : public Platform::Page {
    Q_OBJECT
};

// Adds the process-wide navigation targets that a click reads, and takes them down again after
// each test.
class ItemClickTest : public ItemsGVTest {
protected:
    void SetUp() override
    {
        // The base version must be called explicitly, as it registers the preview route.
        ItemsGVTest::SetUp();
        MainPage::MFrame = &frame;
        ShellPages::Channel = Platform::PageType::Of<StandInChannel>();
    }
    void TearDown() override
    {
        // Cleared before the frame member is destroyed, so the static pointer never outlives the
        // frame it points to.
        MainPage::MFrame = nullptr;
        ShellPages::Channel = {};
    }

    Platform::Frame frame;
};

TEST_F(ItemClickTest, AClickOnAGridCardOpensItsStream)
{
    ItemsGV grid(nullptr, &images);
    grid.SetItemsSource(new ItemList({ Stream("1"), Stream("2") }));
    grid.resize(700, 500);
    grid.show();
    Settle();
    WidgetInput::ClickRow(grid.GV(), 1);
    ASSERT_TRUE(frame.SourcePageType().Is<PlayerView>());
    const auto parameter = frame.CurrentParameter().value<PlayerViewParameter>();
    EXPECT_EQ(parameter.Login, "login-2");
    EXPECT_TRUE(parameter.IsLive);
}

TEST_F(ItemClickTest, ListRowsTakeTheirTemplatesHeightAndOpenTheirChannel)
{
    // The two nodes differ in having a Stream or not. That decides both the row height and whether
    // a click leads to the player or the channel page.
    auto live = std::make_shared<CorvaneApi::GplData::Models::UserNode>();
    live->Login = "live-one";
    live->Stream = std::make_shared<CorvaneApi::GplData::Models::StreamNode>();
    auto offline = std::make_shared<CorvaneApi::GplData::Models::UserNode>();
    offline->Login = "offline-one";
    // The list lives on the stack and is declared before the control, so the control is destroyed
    // first, while its source still exists.
    ItemList list({ std::make_shared<SearchChannelVM>(live), std::make_shared<SearchChannelVM>(offline) });
    ItemsLV rows(nullptr, &images);
    rows.SetItemsSource(&list);
    rows.resize(600, 400);
    rows.show();
    Settle();

    const QRect liveRow = rows.GV()->visualRect(list.index(0));
    const QRect offlineRow = rows.GV()->visualRect(list.index(1));
    EXPECT_EQ(liveRow.width(), rows.GV()->viewport()->width());
    EXPECT_GT(liveRow.height(), offlineRow.height()); // a stream preview against a profile picture
    // QRect::bottom() is the last row of pixels inside the rectangle, so adding 1 means the rows
    // touch without gap or overlap.
    EXPECT_EQ(offlineRow.top(), liveRow.bottom() + 1);

    WidgetInput::ClickRow(rows.GV(), 1);
    ASSERT_TRUE(frame.SourcePageType().Is<StandInChannel>());
    EXPECT_EQ(frame.CurrentParameter().value<ChannelViewParameter>().Login, "offline-one");
    WidgetInput::ClickRow(rows.GV(), 0);
    ASSERT_TRUE(frame.SourcePageType().Is<PlayerView>());
    EXPECT_EQ(frame.CurrentParameter().value<PlayerViewParameter>().Login, "live-one");
}

} // namespace

#include "ItemsControlsTest.moc"
