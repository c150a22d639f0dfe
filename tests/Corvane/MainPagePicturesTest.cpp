/*
 * Signs in a main page against local HTTP routes that serve a red picture for the one live channel
 * and a blue one for the viewer, then counts pixels near those colours in what the widgets render.
 * The picture addresses travel inside the channel answer and the user answer, so routes and
 * answers are set up before the page loads. Pictures arrive some time after the load, so each
 * colour check is polled until it holds or its time runs out.
 */
#include "MainPageBench.h"

#include "PngImages.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Corvane::MainPage;
using CorvaneFakes::WaitUntil;
using json = nlohmann::ordered_json;

// How many pixels of the image are near the colour.
int PixelsOf(const QImage& image, const QColor& colour)
{
    // Each comparison yields 0 or 1, and all three channels must differ by less than 40. Against
    // pure red (255, 0, 0) a pixel of (216, 39, 39) counts and (215, 0, 0) does not. An empty
    // image has no rows to walk and gives 0, so a poll just tries again.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) < 40 && std::abs(pixel.green() - colour.green()) < 40
                && std::abs(pixel.blue() - colour.blue()) < 40;
        }
    return count;
}

// The window as the screen shows it: the side pane's and the account button's pictures are
// drawn once the stand-in services have answered with them. Run on the virtual display too.
TEST(MainPagePicturesTest, TheSidePaneAndTheAccountButtonDrawTheirPictures)
{
    MainPageBench bench;
    const QString root = bench.gql.Server().BaseUrl().toString();
    bench.gql.Server().Route("GET", "/pics/live.png", [](const CorvaneFakes::RecordedRequest&) {
        return CorvaneFakes::FakeResponse::Text(CorvaneFakes::SolidPng(64, 64, Qt::red), 200, "image/png");
    });
    bench.gql.Server().Route("GET", "/pics/me.png", [](const CorvaneFakes::RecordedRequest&) {
        return CorvaneFakes::FakeResponse::Text(CorvaneFakes::SolidPng(64, 64, Qt::blue), 200, "image/png");
    });
    // The swap works on a copy of the shared user body. If the old address were not found in it,
    // the body would stay unchanged and the blue picture would not be requested.
    const QByteArray viewer = QByteArray(CorvaneFakes::FakeRestService::UserBody)
                                  .replace("https://cdn.example.test/viewer-300x300.png", (root + "/pics/me.png").toUtf8());
    bench.gql.Server().Route("GET", "/helix/users", [viewer](const CorvaneFakes::RecordedRequest&) {
        return CorvaneFakes::FakeResponse::Json("{\"data\":[" + viewer + "]}");
    });
    bench.gql.AnswerJson(QStringLiteral("FollowedChannels"),
        { { "data",
            { { "currentUser",
                { { "id", "12345" },
                    { "followedLiveUsers",
                        { { "nodes",
                            { { { "__typename", "User" }, { "id", "201" }, { "login", "redcam" },
                                { "displayName", "Red Cam" },
                                { "profileImageURL", (root + QStringLiteral("/pics/live.png")).toStdString() },
                                { "stream", { { "__typename", "Stream" }, { "id", "s1" }, { "viewersCount", 7 } } } } } } } } } } } } });
    auto page = bench.NewPage();
    page->show();
    bench.LoadSignedIn(*page);

    auto* live = page->findChild<QListWidget*>(QStringLiteral("LiveChannelLV"));
    // Stops the test here when there is no row, because item(0) is dereferenced below.
    ASSERT_EQ(live->count(), 1);
    // A 32 by 32 pixmap has 1024 pixels, so 400 leaves room for scaling and rounded edges. The
    // icon is checked before the list's drawing, which tells a missing picture from one that is
    // there but not painted.
    ASSERT_TRUE(WaitUntil(
        [&] { return PixelsOf(live->item(0)->icon().pixmap(32, 32).toImage(), Qt::red) > 400; }, 10000))
        << "the row's picture is the channel's";
    EXPECT_TRUE(WaitUntil([&] { return PixelsOf(live->viewport()->grab().toImage(), Qt::red) > 400; }, 5000))
        << "and the list draws it: " << live->viewport()->size().width() << "x" << live->viewport()->size().height();

    auto* account = page->findChild<QToolButton*>(QStringLiteral("AccBtn"));
    EXPECT_TRUE(WaitUntil([&] { return PixelsOf(account->grab().toImage(), Qt::blue) > 100; }, 10000))
        << "the account button shows the viewer's picture";
}

} // namespace
