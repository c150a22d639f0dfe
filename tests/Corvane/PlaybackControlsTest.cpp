/*
 * Loads a recorded or live test stream into a player widget, sends input straight to its widgets
 * and reads the outcome from the media player or from child widgets found by object name. Two
 * kinds of time run side by side: playback is real, so its results are polled with WaitUntil,
 * while the controls' own waits run on a clock that the test advances by hand, so they can be
 * checked to the millisecond. The player state, theater mode, chat border and settings are shared
 * by the whole process, so the tests and TearDown put them back.
 */
#include "ManualWaitClock.h"
#include "PlayerStreams.h"
#include "TestEnvironment.h"
#include "WidgetInput.h"

#include "Data/Global.h"
#include "MediaPlayerElement.h"
#include "UserControls/Chat/LiveChat.h"
#include "UserControls/Players/ClipPlayer.h"
#include "UserControls/Players/Controls/PlaybackMath.h"
#include "UserControls/Players/Controls/SeekBar.h"
#include "UserControls/Players/CustomPlaybackControls.h"
#include "UserControls/Players/PlayerUC.h"
#include "Views/PlayerView.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStyleHints>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Corvane::CustomPlaybackControls;
using Corvane::PlayerUC;
using Corvane::PlayerView;
using Corvane::PlayerVisibilityStates;
using CorvaneFakes::WaitUntil;
using Platform::MediaPlaybackState;

// Upper limit in milliseconds for waits on real playback; a wait ends as soon as its condition
// holds, so the length costs time just when a check fails.
constexpr int PlayMs = 20000;

// A player over most of a window, with a text box below it, the controls on a clock the test
// moves by hand.
class PlaybackControlsTest : public PlayerStreams {
protected:
    // Sets the quality and the player state before the player exists, so the player starts from
    // known values whatever the previous test left behind.
    void SetUp() override
    {
        PlayerStreams::SetUp();
        // The return inside PlayerStreams::SetUp leaves just that function, so the skip has to be
        // tested again here. GoogleTest still calls TearDown afterwards, which copes with a window
        // that was never made.
        if (IsSkipped())
            return;
        SetQuality(-1);
        PlayerView::PlayerState = PlayerVisibilityStates::Maximized;
        window = std::make_unique<QWidget>();
        window->resize(800, 500);
        player = new PlayerUC(window.get());
        player->setGeometry(0, 0, 800, 450);
        box = new QLineEdit(window.get());
        box->setGeometry(0, 460, 300, 30);
        controls = player->PlaybackControls();
        // Has to come before the first input: a wait started on another clock would not move with
        // clock.Advance.
        controls->SetWaitClock(&clock);
        ASSERT_TRUE(WidgetInput::ShowActive(window.get()));
    }

    void TearDown() override
    {
        // The window goes first, and the player and text box with it as its children, while the
        // clock and the configuration override they may use still exist.
        window.reset();
        PlayerView::PlayerState = PlayerVisibilityStates::Closed;
        Corvane::Global::UpdatePCTheaterMode(false);
        PlayerStreams::TearDown();
    }

    Platform::MediaPlayer& Media() { return *player->MediaPlayer(); }

    // Finds a part of the controls by object name and type. A missing part is reported by name and
    // comes back as null; a fatal ASSERT is not possible here, since GoogleTest allows it just in
    // functions returning void.
    template <typename T = QWidget>
    T* Part(const QString& name)
    {
        auto* part = controls->findChild<T*>(name);
        EXPECT_NE(part, nullptr) << name.toStdString();
        return part;
    }

    // Returns once the video plays and its length is known, because the tests work out positions
    // from that length. An ASSERT that fails here leaves this helper but not the calling test.
    void PlayVideo(const QString& id = QStringLiteral("7001"))
    {
        CorvaneTest::Run(player->Load(RecordedVideo(id), QStringLiteral("beta")));
        ASSERT_TRUE(WaitUntil([&] { return IsPlaying() && Media().NaturalDuration().count() > 3; }, PlayMs));
    }

    // Waits for a seekable range as well as for playback: the live test takes first() and last()
    // of the list, which must not be empty.
    void PlayLive()
    {
        CorvaneTest::Run(player->Load(LiveStream(QStringLiteral("alpha")), QStringLiteral("alpha")));
        ASSERT_TRUE(WaitUntil([&] { return IsPlaying() && !Media().SeekableRanges().isEmpty(); }, PlayMs));
    }

    bool IsPlaying() { return Media().PlaybackState() == MediaPlaybackState::Playing; }

    // A key pressed where the window's focus is.
    void Press(int key, const QString& text = {})
    {
        // The focus is looked up at each press, so moving it between two presses changes who gets
        // the key. With no focused widget the key goes to the window.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        WidgetInput::Key(target, key, text);
    }

    // Seeks and waits until playback stands at `seconds` (give or take half a second).
    bool LandsAt(double seconds)
    {
        // This polls the position; the seek itself must have been started before the call. The
        // limit is exclusive: for a target of 4, a position of 3.6 passes and 3.5 does not.
        return WaitUntil([&] { return std::abs(Media().Position().count() - seconds) < 0.5; }, PlayMs);
    }

    // A hover: no button is held, unlike the moves that Mouse sends. The event goes directly to
    // the target and is handled before sendEvent returns, so the next line can already check the
    // effect.
    void MouseMove(QWidget* target, QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(at), target->mapToGlobal(QPointF(at)), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    }

    void Mouse(QWidget* target, QEvent::Type type, QPoint at, ulong time)
    {
        // Follows Qt's convention: a move names no button as its cause but reports the left one as
        // held, while a release names the left button and reports none as held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        // The event's own time is chosen by the test, so the gap between two taps does not depend
        // on how fast the test runs. It is separate from the clock member, which has to be
        // advanced on its own.
        event.setTimestamp(time);
        QApplication::sendEvent(target, &event);
    }

    // Tells the controls that the pointer is inside them, since moves sent by hand to a child do
    // not produce an enter event.
    void Enter()
    {
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), controls->mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(controls, &enter);
    }

    // Declared before the window so that it is destroyed after it; the controls are given its
    // address.
    ManualWaitClock clock;
    std::unique_ptr<QWidget> window;
    // This pointer and the next two are borrowed and dangle once TearDown has reset the window.
    PlayerUC* player = nullptr;
    QLineEdit* box = nullptr;
    CustomPlaybackControls* controls = nullptr;
};

// The steps build on each other: the volume of 0.45 and the paused state reached early on are what
// later checks compare with, so their order matters.
TEST_F(PlaybackControlsTest, KeysDriveThePlayerTheViewerSees)
{
    PlayVideo();
    window->setFocus();

    Press(Qt::Key_Space, QStringLiteral(" "));
    ASSERT_TRUE(WaitUntil([&] { return Media().PlaybackState() == MediaPlaybackState::Paused; }, PlayMs)) << "Space pauses";
    Press(Qt::Key_K, QStringLiteral("k"));
    ASSERT_TRUE(WaitUntil([&] { return IsPlaying(); }, PlayMs)) << "K plays again";

    struct Step {
        double from;
        int key;
        double to;
    };
    // Volumes are compared exactly, so clamping has to give 1.0 and 0.0 themselves: 0.97 + 0.05
    // would be 1.02 and ends at 1.0. The last step leaves 0.45 for the text box check below.
    for (const Step& step : QList<Step> { { 0.97, Qt::Key_Up, 1.0 }, { 0.95, Qt::Key_Up, 1.0 }, { 0.03, Qt::Key_Down, 0.0 },
             { 0.5, Qt::Key_Down, 0.45 } }) {
        Media().SetVolume(step.from);
        Press(step.key);
        EXPECT_EQ(Media().Volume(), step.to) << step.from;
    }

    // The video is short: paused, it stays where the keys leave it.
    Media().Pause();
    ASSERT_TRUE(WaitUntil([&] { return Media().PlaybackState() == MediaPlaybackState::Paused; }, PlayMs));
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    Press(Qt::Key_Space, QStringLiteral(" "));
    Press(Qt::Key_Up);
    // The condition never holds, so this just lets 300 ms pass, time in which an unwanted change
    // of playback would show.
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(Media().PlaybackState(), MediaPlaybackState::Paused) << "a key typed into a text box is the box's";
    // The space arrived in the box as text; the Up key adds no text, and the unchanged volume
    // shows that it did not reach the player either.
    EXPECT_EQ(box->text(), QStringLiteral(" "));
    EXPECT_EQ(Media().Volume(), 0.45);
    window->setFocus();

    // In the Minmized state neither F nor T may act. The same F press is repeated after the switch
    // back to Maximized, which shows that the state made the difference.
    PlayerView::PlayerState = PlayerVisibilityStates::Minmized;
    Press(Qt::Key_F, QStringLiteral("f"));
    Press(Qt::Key_T, QStringLiteral("t"));
    EXPECT_FALSE(player->MediaPlayerElement()->IsFullWindow()) << "no full window from the mini player";
    EXPECT_FALSE(Corvane::Global::TheaterMode);
    PlayerView::PlayerState = PlayerVisibilityStates::Maximized;
    Press(Qt::Key_F, QStringLiteral("f"));
    EXPECT_TRUE(player->MediaPlayerElement()->IsFullWindow());
    Press(Qt::Key_Escape);
    EXPECT_FALSE(player->MediaPlayerElement()->IsFullWindow()) << "Escape leaves full window";
    Press(Qt::Key_T, QStringLiteral("t"));
    EXPECT_TRUE(Corvane::Global::TheaterMode);
    // Read after Escape has left full window; C must leave the button as it is, whichever state
    // that was.
    const bool chatChecked = Part<QToolButton>(QStringLiteral("ChatButton"))->isChecked();
    Press(Qt::Key_C, QStringLiteral("c"));
    EXPECT_EQ(Part<QToolButton>(QStringLiteral("ChatButton"))->isChecked(), chatChecked)
        << "no chat toggle outside full window";

    // A pop-up player over this one takes the keys from it; its own controls take none.
    auto* popUp = new PlayerUC(window.get());
    // Marked as a pop-up before it is shown, so there is no moment at which it is visible as an
    // ordinary player. The window owns it.
    popUp->SetIsPopUp(true);
    popUp->setGeometry(100, 100, 400, 225);
    popUp->show();
    // The focus may have stayed on a button of these controls: it takes no key either.
    player->findChild<QToolButton*>(QStringLiteral("PlayPauseButton"))->setFocus();
    Press(Qt::Key_Space, QStringLiteral(" "));
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(Media().PlaybackState(), MediaPlaybackState::Paused) << "the player under the pop-up stays as it was";
    popUp->hide();
    // Hiding the pop-up is enough to give the keys back; the widget itself still exists.
    Press(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_TRUE(WaitUntil([&] { return IsPlaying(); }, PlayMs));

    // Kept for the end, since nothing is left to play after it.
    player->MediaPlayer()->SetSource(nullptr);
    Press(Qt::Key_F, QStringLiteral("f"));
    EXPECT_FALSE(player->MediaPlayerElement()->IsFullWindow()) << "no full window without a source";
}

TEST_F(PlaybackControlsTest, SeeksOfARecordedVideoStayWithinIt)
{
    PlayVideo();
    window->setFocus();
    // Paused so that the position moves by seeks alone; a running video would drift out of the
    // half second that LandsAt allows.
    Media().Pause();
    Press(Qt::Key_Home);
    ASSERT_TRUE(LandsAt(0));
    Press(Qt::Key_Right);
    EXPECT_TRUE(LandsAt(Media().NaturalDuration().count())) << "+5 s in a 4 s video stops at its end";
    // From 4 s, five back gives -1, which is held at 0. The label read below shows the step that
    // was asked for, 5, not the 4 s really moved.
    Press(Qt::Key_J, QStringLiteral("j"));
    EXPECT_TRUE(LandsAt(0)) << "-5 s from the end of a 4 s video";
    EXPECT_EQ(Part<QLabel>(QStringLiteral("RewindTB"))->text(), QStringLiteral("5"));
    Part<QToolButton>(QStringLiteral("ForwardBtn"))->click();
    EXPECT_TRUE(LandsAt(Media().NaturalDuration().count()));
    Part<QToolButton>(QStringLiteral("RewindBtn"))->click();
    EXPECT_TRUE(LandsAt(0)) << "-10 s stops at the start";
    // The target is 4 - 10 = -6, again held at the start.
    Press(Qt::Key_End);
    EXPECT_TRUE(LandsAt(0)) << "10 s before the end of a 4 s video";

    // The seek bar seeks where it is released, plays and goes back to the chosen speed.
    auto* speeds = Part<QComboBox>(QStringLiteral("SpeedGV"));
    // Index 5 is speed 1.5. A speed other than 1 is needed here, or the return to it after the
    // seek could not be told from the seek's own rate.
    speeds->setCurrentIndex(5);
    ASSERT_TRUE(WaitUntil([&] { return Media().PlaybackRate() == 1.5; }, PlayMs));
    auto* bar = Part<Corvane::SeekBar>(QStringLiteral("SeekProgressSlider"));
    ASSERT_GT(bar->maximum(), 0);
    // Half of the bar's width stands for half of the length, so a 4 s video lands at 2 s.
    WidgetInput::Click(bar, QPoint(bar->width() / 2, bar->height() / 2));
    EXPECT_TRUE(LandsAt(Media().NaturalDuration().count() / 2));
    EXPECT_TRUE(WaitUntil([&] { return IsPlaying(); }, PlayMs));
    EXPECT_TRUE(WaitUntil([&] { return Media().PlaybackRate() == 1.5; }, PlayMs)) << "the seek's rate 1 gives way";
    EXPECT_EQ(bar->Opacity(), 0) << "hidden again after the release";
}

TEST_F(PlaybackControlsTest, LiveSeeksStayInsideTheSeekableRanges)
{
    PlayLive();
    window->setFocus();
    // A snapshot for the checks on the start of the window. The live edge moves on while the test
    // runs, so the checks near the edge fetch the ranges again.
    const auto ranges = Media().SeekableRanges();
    const double start = ranges.first().Start.count();
    const double end = ranges.last().End.count();
    EXPECT_TRUE(Part<QToolButton>(QStringLiteral("LivePanel"))->isVisibleTo(controls));

    Press(Qt::Key_0, QStringLiteral("0"));
    // Being more than half a second before the old end shows that the key really moved playback;
    // the next check gives the lower bound.
    ASSERT_TRUE(WaitUntil([&] { return Media().Position().count() < end - 0.5; }, PlayMs));
    EXPECT_GE(Media().Position().count(), start - 0.5) << "the start of the window, not the stream's 0";
    Part<QToolButton>(QStringLiteral("LivePanel"))->click();
    EXPECT_TRUE(WaitUntil([&] { return Media().Position().count() >= Media().SeekableRanges().last().End.count() - 1.5; }, PlayMs))
        << "the live button goes to the live edge";
    // Two seeks in a row towards the edge, the second from wherever the first has got to, which
    // must still not pass the end of the last range.
    Press(Qt::Key_End);
    Press(Qt::Key_Right);
    WaitUntil([] { return false; }, 500);
    EXPECT_LE(Media().Position().count(), Media().SeekableRanges().last().End.count() + 1.0)
        << "no seek beyond what is buffered";
    EXPECT_TRUE(std::isfinite(Media().Position().count()));

    // Hovering the bar of a live stream shows no preview.
    auto* bar = Part<Corvane::SeekBar>(QStringLiteral("SeekProgressSlider"));
    MouseMove(bar, QPoint(bar->width() / 3, 2));
    EXPECT_FALSE(Part(QStringLiteral("StoryBoardRect"))->isVisible());
}

TEST_F(PlaybackControlsTest, PreviewsShowTheStoryboardCellUnderThePointer)
{
    PlayVideo();
    // Comes after the load, because loading a video drops the previews held so far.
    CorvaneTest::Run(controls->LoadSeekPreviews(Service().StoryboardUrl(QStringLiteral("7001")).toString()));
    ASSERT_EQ(controls->SeekPreviews().size(), 2);
    auto* bar = Part<Corvane::SeekBar>(QStringLiteral("SeekProgressSlider"));
    auto* boxPart = Part(QStringLiteral("StoryBoardRect"));
    auto* image = Part<QLabel>(QStringLiteral("StoryboardImg"));
    const double duration = Media().NaturalDuration().count();

    // Three quarters into a video of 2 x 2 cells of one second: the cell at row 1, column 1
    // (three seconds), from the high-quality set.
    const int x = bar->width() * 3 / 4 + 2;
    MouseMove(bar, QPoint(x, 2));
    ASSERT_TRUE(boxPart->isVisible());
    EXPECT_EQ(Part<QLabel>(QStringLiteral("ThumbTB"))->text(),
        Corvane::PlaybackMath::TimeLabel(duration * x / bar->width()));
    EXPECT_EQ(image->size(), QSize(160, 90));
    // The box and its size are there at once, but the picture comes later, so it has to be waited
    // for.
    ASSERT_TRUE(WaitUntil([&] { return !image->pixmap().isNull(); }, 10000)) << "the sheet arrives";
    const QImage sheet(Service().MediaDir() + QStringLiteral("/storyboards/high-0.jpg"));
    ASSERT_FALSE(sheet.isNull());
    // The real length may be a little under 4 s: with 3.97 s the same point of an 800 wide bar is
    // 2.99 s and belongs to cell 2.
    const int cell = duration * x / bar->width() >= 3 ? 3 : 2;
    // Cells run row by row, two in a row: cell 3 starts at (160, 90), cell 2 at (0, 90).
    const QImage expected = sheet.copy(QRect(QPoint(cell % 2 * 160, cell / 2 * 90), QSize(160, 90)));
    // QImage's comparison also takes the pixel format into account, so both sides are brought to
    // the same one first.
    EXPECT_EQ(image->pixmap().toImage().convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));

    // The box keeps inside the bar at both ends.
    const QPoint barAt = bar->mapTo(controls, QPoint(0, 0));
    MouseMove(bar, QPoint(1, 2));
    EXPECT_EQ(boxPart->x(), barAt.x());
    MouseMove(bar, QPoint(bar->width() - 1, 2));
    // QRect::right() is left + width - 1, so 1 is added to get the edge: a box at 640 that is 160
    // wide has right() 799 and ends at 800.
    EXPECT_EQ(boxPart->geometry().right() + 1, barAt.x() + bar->width());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    EXPECT_FALSE(boxPart->isVisible());

    // A new load forgets them: a video without storyboards shows the time in a bare box.
    PlayVideo(QStringLiteral("7002"));
    EXPECT_TRUE(controls->SeekPreviews().isEmpty());
    CorvaneTest::Run(controls->LoadSeekPreviews(QStringLiteral("file:///etc/passwd")));
    EXPECT_TRUE(controls->SeekPreviews().isEmpty()) << "only http and https storyboards";
    MouseMove(bar, QPoint(bar->width() / 2, 2));
    ASSERT_TRUE(boxPart->isVisible());
    EXPECT_EQ(image->size(), QSize(160, 90));
    EXPECT_TRUE(image->pixmap().isNull());
}

TEST_F(PlaybackControlsTest, ThePanelHidesThreeSecondsAfterTheLastMove)
{
    PlayVideo();
    Enter();
    auto* surface = Part(QStringLiteral("TapRect"));
    // Each move must start the wait afresh. After the loop 3000 ms have passed since the first
    // move but 1000 since the last, so a wait that was not restarted would already have hidden the
    // panel.
    for (int i = 0; i < 3; ++i) {
        MouseMove(surface, QPoint(100 + i * 10, 100));
        clock.Advance(1000);
    }
    clock.Advance(1999);
    EXPECT_TRUE(controls->IsPanelShown()) << "2999 ms after the last move";
    clock.Advance(1);
    EXPECT_FALSE(controls->IsPanelShown());
    EXPECT_EQ(controls->cursor().shape(), Qt::BlankCursor) << "the cursor hides with it";

    MouseMove(surface, QPoint(300, 200));
    EXPECT_TRUE(controls->IsPanelShown());
    EXPECT_NE(controls->cursor().shape(), Qt::BlankCursor);
    // The panel must go at once, without the clock moving. The 3000 ms that follow then let a wait
    // still running end, to show that it leaves the cursor alone.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(controls, &leave);
    EXPECT_FALSE(controls->IsPanelShown()) << "leaving the player hides the panel";
    clock.Advance(3000);
    EXPECT_NE(controls->cursor().shape(), Qt::BlankCursor) << "never hidden with the pointer outside";

    // The volume overlay shows for 3 s after a change.
    auto* overlay = Part(QStringLiteral("BGAudioGrid"));
    Media().SetVolume(0.4);
    // The change of volume reaches the overlay by way of the player, in real time. The clock
    // stands still meanwhile, so the 3000 ms are counted in full from when the overlay appears.
    ASSERT_TRUE(WaitUntil([&] { return overlay->isVisible(); }, 5000));
    clock.Advance(2999);
    EXPECT_TRUE(overlay->isVisible());
    clock.Advance(1);
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(PlaybackControlsTest, TapsPlayAndPauseDoubleTapsSeekAndSwipesSeekOrSetTheVolume)
{
    PlayVideo();
    Media().SetVolume(0.3);
    Enter();
    auto* surface = Part(QStringLiteral("TapRect"));
    // Taken from the platform's setting rather than fixed, so the test waits the interval in force
    // where it runs.
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // A press and a release 20 ms apart by event time. The groups of taps below lie thousands of
    // milliseconds apart, which keeps a tap from pairing with one of the group before.
    const auto tap = [&](QPoint at, ulong time) {
        Mouse(surface, QEvent::MouseButtonPress, at, time);
        Mouse(surface, QEvent::MouseButtonRelease, at, time + 20);
    };
    MouseMove(surface, QPoint(400, 200));

    tap(QPoint(400, 200), 1000);
    clock.Advance(interval - 1);
    EXPECT_TRUE(IsPlaying()) << "a single tap waits the double-tap interval";
    clock.Advance(1);
    ASSERT_TRUE(WaitUntil([&] { return Media().PlaybackState() == MediaPlaybackState::Paused; }, PlayMs));

    // A double tap in the left quarter rewinds (to the start here) and never also toggles.
    Media().SetPosition(Platform::PlaybackSession::Seconds(3));
    ASSERT_TRUE(LandsAt(3));
    tap(QPoint(200, 200), 5000);
    tap(QPoint(200, 200), 5100);
    // Runs past the end of the interval, so that a single tap still waiting from the first press
    // would toggle playback and fail the paused check below.
    clock.Advance(interval + 10);
    EXPECT_TRUE(LandsAt(0));
    EXPECT_EQ(Part<QLabel>(QStringLiteral("RewindTB"))->text(), QStringLiteral("10"));
    EXPECT_EQ(Media().PlaybackState(), MediaPlaybackState::Paused) << "the slow single tap did nothing";
    // In the middle: full window.
    tap(QPoint(400, 200), 9000);
    tap(QPoint(400, 200), 9100);
    EXPECT_TRUE(player->MediaPlayerElement()->IsFullWindow());
    // Back to the normal size, since the swipes below use points chosen for a player 800 wide.
    player->MediaPlayerElement()->SetIsFullWindow(false);

    // A swipe up a quarter of the height on the right half: volume 0.3 -> 0.8.
    const QPoint right(600, 300);
    Mouse(surface, QEvent::MouseButtonPress, right, 20000);
    Mouse(surface, QEvent::MouseMove, right - QPoint(0, 60), 20050);
    // Distance counts from the press, not from the previous move: the 60 px of the first move are
    // part of this one. At a height of 450 it is 112 of 225 px, about 0.498, yet the volume must
    // be exactly 0.8.
    Mouse(surface, QEvent::MouseMove, right - QPoint(0, controls->height() / 4), 20100);
    Mouse(surface, QEvent::MouseButtonRelease, right - QPoint(0, controls->height() / 4), 20150);
    EXPECT_TRUE(WaitUntil([&] { return Media().Volume() == 0.8; }, 5000)) << Media().Volume();

    // A horizontal swipe of 500 px spans half the video: from the start to its middle.
    const QPoint left(100, 200);
    // The double tap left the video paused at 0, so half of its length is also the position
    // expected after the swipe.
    Mouse(surface, QEvent::MouseButtonPress, left, 30000);
    Mouse(surface, QEvent::MouseMove, left + QPoint(250, 0), 30050);
    EXPECT_TRUE(Part(QStringLiteral("StoryBoardRect"))->isVisible()) << "the swipe shows where it goes";
    Mouse(surface, QEvent::MouseMove, left + QPoint(500, 0), 30100);
    Mouse(surface, QEvent::MouseButtonRelease, left + QPoint(500, 0), 30150);
    EXPECT_TRUE(LandsAt(Media().NaturalDuration().count() / 2));
    EXPECT_FALSE(Part(QStringLiteral("StoryBoardRect"))->isVisible());
}

TEST_F(PlaybackControlsTest, FullWindowTakesTheChatBesideThePictureAndGivesItBack)
{
    auto home = std::make_unique<QFrame>();
    auto* homeLayout = new QVBoxLayout(home.get());
    auto* chat = new Corvane::LiveChat(home.get());
    homeLayout->addWidget(chat);
    // A pointer shared by the whole process to a frame this test owns; it is set to null again
    // below, before the frame is destroyed.
    PlayerView::ChatBorder = home.get();
    PlayVideo();

    for (const bool showChat : { true, false }) {
        // Written before full window is entered, with the button unchecked first, so a checked
        // button can come from the setting alone. The chat moves over in both rounds; the setting
        // decides whether it is visible.
        Corvane::Shared::Settings::SetValue(Corvane::Shared::Settings::ShowChatKey, showChat);
        auto* chatButton = Part<QToolButton>(QStringLiteral("ChatButton"));
        chatButton->setChecked(false);
        player->MediaPlayerElement()->SetIsFullWindow(true);
        EXPECT_EQ(controls->LiveChatUC(), chat) << showChat;
        EXPECT_TRUE(chat->FullScreenMode());
        EXPECT_EQ(chat->width(), 220);
        EXPECT_EQ(chatButton->isChecked(), showChat) << "the setting checks the chat button";
        EXPECT_EQ(Part(QStringLiteral("ChatBorder"))->isVisible(), showChat);

        player->MediaPlayerElement()->SetIsFullWindow(false);
        EXPECT_EQ(controls->LiveChatUC(), nullptr);
        EXPECT_EQ(chat->parentWidget(), home.get()) << "back in its place";
        // indexOf gives -1 for a widget the layout does not hold. The right parent alone would not
        // prove that the chat is laid out again.
        EXPECT_GE(homeLayout->indexOf(chat), 0);
        EXPECT_FALSE(chat->FullScreenMode());
        // The 220 px must not stay behind as a limit on the chat's width in its old place.
        EXPECT_EQ(chat->maximumWidth(), QWIDGETSIZE_MAX);
    }
    Corvane::Shared::Settings::SetValue(Corvane::Shared::Settings::ShowChatKey, true);

    PlayerView::ChatBorder = nullptr;
    player->MediaPlayerElement()->SetIsFullWindow(true);
    EXPECT_EQ(controls->LiveChatUC(), nullptr) << "without the page's chat nothing moves";
    player->MediaPlayerElement()->SetIsFullWindow(false);
}

TEST_F(PlaybackControlsTest, TheSpeedListSetsTheRateAndTheLocaleWritesIt)
{
    PlayVideo();
    auto* speeds = Part<QComboBox>(QStringLiteral("SpeedGV"));
    ASSERT_EQ(speeds->count(), 8);
    EXPECT_EQ(speeds->currentIndex(), 3) << "speed 1 at the start";
    const QList<double> expected { 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2 };
    for (int i = 0; i < speeds->count(); ++i) {
        speeds->setCurrentIndex(i);
        EXPECT_TRUE(WaitUntil([&] { return Media().PlaybackRate() == expected[i]; }, 5000)) << i;
        // Numbers follow the locale with up to three significant digits: 1.5 reads 1.5x or 1,5x,
        // and 2 reads 2x.
        EXPECT_EQ(speeds->itemText(i), QLocale().toString(expected[i], 'g', 3) + u'x');
    }
    // A rate set from elsewhere gives way to the chosen one.
    Media().SetPlaybackRate(1);
    // The loop ended on the last entry, so 2 is the chosen speed that has to come back.
    EXPECT_TRUE(WaitUntil([&] { return Media().PlaybackRate() == 2; }, 5000));
}

TEST_F(PlaybackControlsTest, AConsoleControllerShowsThePanelForFourSeconds)
{
    qputenv("CORVANE_DEVICE_FAMILY", "Windows.Xbox");
    // A shared_ptr runs its deleter even for a null pointer, which a unique_ptr would not. The
    // variable is thus removed on every way out, a failed ASSERT included.
    const std::shared_ptr<void> desktopAgain(nullptr, [](void*) { qunsetenv("CORVANE_DEVICE_FAMILY"); });
    PlayVideo();
    controls->HandleGamepadButton(Corvane::GamepadButton::B);
    // No wait pending on the clock means that B started no hide timer.
    EXPECT_EQ(clock.Pending(), 0) << "B brings no panel";
    // Hides the panel first, so that its being shown after A can come from A alone.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(controls, &leave);
    ASSERT_FALSE(controls->IsPanelShown());
    controls->HandleGamepadButton(Corvane::GamepadButton::A);
    EXPECT_TRUE(controls->IsPanelShown());
    clock.Advance(3999);
    EXPECT_TRUE(controls->IsPanelShown());
    clock.Advance(1);
    EXPECT_FALSE(controls->IsPanelShown());
    PlayerView::PlayerState = PlayerVisibilityStates::Minmized;
    controls->HandleGamepadButton(Corvane::GamepadButton::A);
    EXPECT_FALSE(controls->IsPanelShown()) << "not from the mini player";
    PlayerView::PlayerState = PlayerVisibilityStates::Maximized;

    // A on the focused seek bar takes it up; put down where it was taken up, nothing seeks.
    auto* bar = Part<Corvane::SeekBar>(QStringLiteral("SeekProgressSlider"));
    bool sought = false;
    QObject::connect(&Media(), &Platform::PlaybackSession::SeekCompleted, controls, [&] { sought = true; });
    Media().Pause();
    Media().SetPosition(Platform::PlaybackSession::Seconds(1));
    // Waits for this seek to complete before the flag is cleared; a late signal would otherwise
    // look like a seek made by the bar.
    ASSERT_TRUE(WaitUntil([&] { return sought; }, PlayMs));
    sought = false;
    bar->setFocus();
    controls->HandleGamepadButton(Corvane::GamepadButton::A);
    ASSERT_TRUE(controls->IsSeekBarEngaged());
    EXPECT_EQ(bar->Opacity(), 1);
    controls->HandleGamepadButton(Corvane::GamepadButton::A);
    EXPECT_FALSE(controls->IsSeekBarEngaged());
    WaitUntil([] { return false; }, 300);
    EXPECT_FALSE(sought) << "engaged and let go unmoved";
    // Taken up again at 1 s. Ten steps of a twentieth are half of the 4 s, so B, which puts the
    // bar down here, lands at 3 s.
    controls->HandleGamepadButton(Corvane::GamepadButton::A);
    for (int i = 0; i < 10; ++i)
        controls->HandleGamepadButton(Corvane::GamepadButton::DPadRight);
    EXPECT_TRUE(Part(QStringLiteral("StoryBoardRect"))->isVisible()) << "the preview follows the bar";
    controls->HandleGamepadButton(Corvane::GamepadButton::B);
    EXPECT_TRUE(LandsAt(1 + Media().NaturalDuration().count() / 2)) << "ten steps of a twentieth";
    // Paused first, so that a Space that got through would show as playback.
    Media().Pause();
    ASSERT_TRUE(WaitUntil([&] { return Media().PlaybackState() == MediaPlaybackState::Paused; }, PlayMs));
    window->setFocus();
    Press(Qt::Key_Space, QStringLiteral(" "));
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(Media().PlaybackState(), MediaPlaybackState::Paused) << "a console reads its controller, not the keys";
}

TEST_F(PlaybackControlsTest, TheClipOverlayNeverSwitchesThePagesModes)
{
    auto* overlay = new Corvane::ClipPlayer(window.get());
    overlay->setGeometry(window->rect());
    overlay->show();
    overlay->raise();
    auto* clipControls = overlay->Player()->PlaybackControls();
    // isVisibleTo asks whether the button would show if the overlay did, so it finds buttons
    // hidden on their own account.
    for (const char* name : { "TheaterModeButton", "HideChatBtn", "ChatButton" })
        EXPECT_FALSE(clipControls->findChild<QToolButton*>(QLatin1String(name))->isVisibleTo(overlay)) << name;

    window->setFocus();
    Press(Qt::Key_T, QStringLiteral("t"));
    EXPECT_FALSE(Corvane::Global::TheaterMode) << "T over the clip";
    // Every button the overlay shows, pressed once, leaves the page's modes alone.
    for (QToolButton* button : overlay->findChildren<QToolButton*>())
        if (button->isVisibleTo(overlay)) {
            // Visibility is checked at each button's turn, so one that an earlier click has hidden
            // is passed over.
            button->click();
            EXPECT_FALSE(Corvane::Global::TheaterMode) << button->objectName().toStdString();
        }
    // One of the clicks may have entered full window; the player is brought back before the window
    // is taken down.
    overlay->Player()->MediaPlayerElement()->SetIsFullWindow(false);
}

} // namespace
