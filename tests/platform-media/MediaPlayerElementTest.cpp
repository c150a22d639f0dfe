/*
 * Checks the widget that shows a MediaPlayer: what happens when either of the two is destroyed
 * first, whether frames reach the screen, and how full-window mode leaves and re-enters a layout.
 * The first two tests play recorded streams and watch them through a PlayerLog. The third uses no
 * player, only a window with a layout. The element does not own its player, so the tests keep the
 * player themselves.
 */
#include "MediaPlayerElement.h"
#include "MediaStreams.h"
#include "MpvVideoSurface.h"

#include <QImage>
#include <QLabel>
#include <QOpenGLWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace Platform;

namespace {

std::shared_ptr<MediaPlaybackItem> ItemFor(const QUrl& url)
{
    return MediaPlaybackItem::Create(MediaSource::CreateFromUri(url));
}

class MediaPlayerElementShows : public MediaStreams {};

// The offscreen platform may give the element no GL context; the player plays on either way,
// and the element may be torn down before or after its player.
TEST_F(MediaPlayerElementShows, APlayerPlaysWhetherOrNotTheElementCanDraw)
{
    QWidget window;
    auto* element = new MediaPlayerElement(&window);
    // Held by a unique_ptr so that the test can destroy the player at a chosen moment while the
    // element lives on.
    auto player = std::make_unique<MediaPlayer>(NullOutputs());
    element->SetMediaPlayer(player.get());
    window.resize(320, 180);
    window.show();
    // The log is attached before the source is set, so the opening cannot be missed.
    PlayerLog log(*player);
    player->SetSource(ItemFor(RecordedUrl()));
    ASSERT_TRUE(WaitFor([&] { return log.opened == 1 && player->Position().count() > 0.5; }))
        << log.failures.join(u'\n').toStdString();
    EXPECT_EQ(element->MediaPlayer(), player.get());

    player.reset();
    // The element must drop its pointer when the player is destroyed, or the repaint below would
    // reach a dead object.
    EXPECT_EQ(element->MediaPlayer(), nullptr);
    EXPECT_FALSE(element->IsRendering());
    element->update();
    // The condition is never true, so this simply runs for 50 ms and lets the requested repaint be
    // handled without a player. The result does not matter.
    WaitFor([] { return false; }, 50);

    // Another player, and this time the element goes first.
    auto next = std::make_unique<MediaPlayer>(NullOutputs());
    PlayerLog nextLog(*next);
    element->SetMediaPlayer(next.get());
    next->SetSource(ItemFor(RecordedUrl()));
    ASSERT_TRUE(WaitFor([&] { return nextLog.opened == 1; }));
    // A QWidget leaves its parent when destroyed, so the window does not delete the element a
    // second time.
    delete element;
    // Noted after the deletion, so the 0.3 seconds of progress must happen without the element.
    const double at = next->Position().count();
    ASSERT_TRUE(WaitFor([&] { return next->Position().count() > at + 0.3; })) << "plays on without the element";
}

// Needs a desktop with OpenGL (a virtual X server with Mesa's software renderer will do); the
// stand-in stream is a test pattern of bright colour bars.
TEST_F(MediaPlayerElementShows, TheVideoIsDrawnIntoTheElement)
{
    if (!MpvVideoSurface::IsSupported())
        GTEST_SKIP() << "no OpenGL widget can be shown on this platform (it needs a display, e.g. Xvfb with QT_QPA_PLATFORM=xcb)";
    QWidget window;
    auto* element = new MediaPlayerElement(&window);
    // The libmpv video output hands frames to the host through mpv's render API, which is how they
    // can reach the element's own OpenGL widget.
    MediaPlayer player(MediaPlayerOutputs{QStringLiteral("libmpv"), QStringLiteral("null"), QStringLiteral("no")});
    element->SetMediaPlayer(&player);
    window.resize(320, 180);
    // This window has no layout, so the element is given its size by hand.
    element->setGeometry(window.rect());
    window.show();
    PlayerLog log(player);
    player.SetSource(ItemFor(RecordedUrl()));
    ASSERT_TRUE(WaitFor([&] { return log.opened == 1 && player.Position().count() > 0.5; }))
        << log.failures.join(u'\n').toStdString();
    ASSERT_TRUE(element->IsRendering());
    auto* surface = element->findChild<QOpenGLWidget*>();
    ASSERT_NE(surface, nullptr);

    // Lit pixels: a test pattern lights most of the picture, a black frame none of it.
    const auto litShare = [surface] {
        // grabFramebuffer renders the widget and reads the picture back, so each poll judges a
        // fresh frame.
        const QImage frame = surface->grabFramebuffer();
        qsizetype lit = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                lit += qGray(frame.pixel(x, y)) > 40 ? 1 : 0;
        // A null image gives 0 and avoids dividing by zero. For a frame of 320 by 180, which is
        // 57600 pixels, more than 28800 must be lit to pass 0.5.
        return frame.isNull() ? 0.0 : double(lit) / double(frame.width() * frame.height());
    };
    EXPECT_TRUE(WaitFor([&] { return litShare() > 0.5; }, 5000)) << "lit share " << litShare();

    // The next source is drawn as well.
    player.SetSource(ItemFor(Service().VariantUrl(Rung(1))));
    // The log goes on counting across sources, so the second opening shows as 2.
    ASSERT_TRUE(WaitFor([&] { return log.opened == 2 && player.Position().count() > 0.5; }));
    EXPECT_TRUE(element->IsRendering());
    EXPECT_TRUE(WaitFor([&] { return litShare() > 0.5; }, 5000)) << "lit share " << litShare();
}

TEST_F(MediaPlayerElementShows, FullWindowCoversTheWindowAndComesBackToItsPlace)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The labels on both sides make the element's place checkable: it starts at index 1 and must
    // return there.
    auto* above = new QLabel(QStringLiteral("header"));
    auto* element = new MediaPlayerElement;
    auto* below = new QLabel(QStringLiteral("footer"));
    layout->addWidget(above);
    layout->addWidget(element);
    layout->addWidget(below);
    window.resize(640, 360);
    window.show();
    QList<bool> announced;
    QObject::connect(element, &MediaPlayerElement::IsFullWindowChanged, [&](bool on) { announced << on; });

    // The checks follow without running the event loop, so the switch must be complete when the
    // call returns.
    element->SetIsFullWindow(true);
    EXPECT_TRUE(element->IsFullWindow());
    EXPECT_TRUE(window.windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(element->parentWidget(), &window);
    // The element stays a child of the window but leaves the layout, which would otherwise go on
    // setting its geometry.
    EXPECT_EQ(layout->indexOf(element), -1);
    EXPECT_EQ(element->geometry(), window.rect());
    window.resize(800, 450);
    EXPECT_EQ(element->geometry(), window.rect()) << "follows the window";

    element->SetIsFullWindow(false);
    EXPECT_FALSE(element->IsFullWindow());
    EXPECT_FALSE(window.windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(layout->indexOf(element), 1) << "back between the two labels";
    // Three entries again: the element went back in once, and no placeholder stayed behind.
    EXPECT_EQ(layout->count(), 3);
    EXPECT_EQ(announced, (QList<bool>{true, false}));
}

} // namespace
