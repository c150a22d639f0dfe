/*
 * Tests how clips play, on two levels: PlayerUC handed a list of renditions directly, and the
 * ClipPlayer overlay, which first asks a GraphQL service for them. The renditions share one
 * recording and differ in the query of their address, so the tests read the playing address to see
 * which height, and in the overlay which clip, was chosen. Setting a source takes effect at once
 * while the playback state follows later, so states are waited for and addresses are mostly
 * compared directly. The overlay fixture needs its base set-up to have run, and not skipped,
 * before it makes the overlay.
 */
#include "PageBench.h"
#include "PlayerStreams.h"

#include "AdaptiveGridView.h"
#include "ApiHelpers.h"
#include "Data/ItemList.h"
#include "Helpers/Converters/DateConverter.h"
#include "Helpers/Converters/NumberConverter.h"
#include "MainPage.h"
#include "ResumeHelper.h"
#include "TestEnvironment.h"
#include "UserControls/ListControls/ItemsGV.h"
#include "UserControls/Players/ClipPlayer.h"
#include "UserControls/Players/CustomPlaybackControls.h"
#include "UserControls/Players/PlayerUC.h"
#include "ViewModels/ClipVM.h"
#include "WidgetInput.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace {

using Corvane::ClipPlayer;
using Corvane::PlayerUC;
using CorvaneApi::GplData::Models::ClipQuality;
using CorvaneFakes::WaitUntil;
using json = nlohmann::ordered_json;

// Upper bound in milliseconds for waits on the playback state, which depends on the media being
// opened and decoded; the waits on requests and layout below use 5000.
constexpr int PlayMs = 20000;

// The address the player's source plays, or an empty text.
std::string PlayingUrl(const PlayerUC& player)
{
    // A player without a source gives an empty text, so comparing with an empty string checks that
    // nothing was chosen. Rendition also goes through QUrl::toString, which keeps both sides of a
    // comparison in the same format.
    const auto& item = player.MediaPlayer()->Source();
    return item ? item->Source().Uri().toString().toStdString() : std::string();
}

bool IsPlaying(const PlayerUC& player)
{
    return player.MediaPlayer()->PlaybackState() == Platform::MediaPlaybackState::Playing;
}

std::string Text(const QWidget& parent, const char* name)
{
    // The search covers the whole widget tree below the parent. A missing label gives a marker
    // with its name, so a failed comparison shows which label was not found instead of
    // dereferencing null.
    const auto* label = parent.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text().toStdString() : std::string("<no label ") + name + ">";
}

std::string ClipboardText()
{
    return QGuiApplication::clipboard()->text().toStdString();
}

// Clips are served by the stand-in playlist service: every rendition plays the recording, and a
// query names the rendition, so what plays tells which one was chosen.
class ClipStreams : public PlayerStreams {
protected:
    // Takes the address of the first rung and replaces its query, so the same media is served for
    // each height. Height 720 with the tag "-late" gives the query r=720-late; without a tag it is
    // r=720.
    static std::string Rendition(qint64 height, const QString& tag = {})
    {
        QUrl url = Service().VariantUrl(CorvaneFakes::FakeHlsService::Rungs().first());
        url.setQuery(QStringLiteral("r=%1%2").arg(height).arg(tag));
        return url.toString().toStdString();
    }

    // Keeps the order of the heights given. The tests pass the highest first, which is the reverse
    // of the order they expect in the player's list.
    static QList<ClipQuality> Qualities(const QList<qint64>& heights)
    {
        QList<ClipQuality> qualities;
        for (qint64 height : heights)
            qualities.append(ClipQuality { 30, height, QString::fromStdString(Rendition(height)) });
        return qualities;
    }
};

class PlayerUCClipTest : public ClipStreams { };

// The choice itself is tabled in QualityChoiceTest; here, what the player makes of it.
TEST_F(PlayerUCClipTest, PlaysTheRenditionOfTheSettingAndListsThemAll)
{
    struct Case {
        int quality;
        QList<qint64> offered;
        std::optional<qint64> plays; // none: no source
    };
    const QList<Case> cases {
        { -1, { 1080, 720, 480 }, 720 }, // automatic counts as 720
        { 480, { 1080, 720, 480 }, 480 },
        { 360, { 1080, 720, 480 }, std::nullopt }, // below every rendition
    };
    // One player serves all the cases, so each case also checks that the list and the selection of
    // the one before are replaced.
    PlayerUC player;
    auto* list = player.findChild<QComboBox*>(QStringLiteral("QualityGV"));
    ASSERT_NE(list, nullptr);
    for (const Case& c : cases) {
        SetQuality(c.quality);
        // Drops the source of the previous case, so whatever is set afterwards comes from this
        // call of Play.
        player.MediaPlayer()->SetSource(nullptr);
        player.Play(Qualities(c.offered));
        const auto* controls = player.PlaybackControls();
        EXPECT_EQ(PlayingUrl(player), c.plays ? Rendition(*c.plays) : std::string()) << c.quality;
        if (const auto& item = player.MediaPlayer()->Source()) {
            EXPECT_FALSE(item->Source().AdaptiveSource()) << "a clip plays as a plain source";
        }

        // Asserted rather than expected, because the loop and the selection check below index into
        // this list.
        ASSERT_EQ(controls->ClipQualities().size(), c.offered.size()) << "the list offers every rendition";
        EXPECT_TRUE(controls->Qualities().isEmpty());
        // Compares neighbours: 1080, 720, 480 went in, so 480, 720, 1080 must come out. The strict
        // comparison also rules out a height listed twice.
        for (qsizetype i = 1; i < controls->ClipQualities().size(); ++i)
            EXPECT_LT(controls->ClipQualities()[i - 1].Quality, controls->ClipQualities()[i].Quality) << "lowest first";
        EXPECT_EQ(list->count(), c.offered.size());
        // The selection is an index into the sorted list, not a height: 720 sits at 1 and 480 at
        // 0. With no rendition chosen it is -1, so the assertion must come before the indexing.
        if (c.plays) {
            ASSERT_GE(controls->SelectedQuality(), 0) << c.quality;
            EXPECT_EQ(controls->ClipQualities()[controls->SelectedQuality()].Quality, *c.plays);
        } else {
            EXPECT_EQ(controls->SelectedQuality(), -1) << c.quality;
        }
        EXPECT_TRUE(player.findChild<QToolButton*>(QStringLiteral("PipButton"))->isHidden());
    }
}

TEST_F(PlayerUCClipTest, ARenditionPickedInTheListPlaysAndNothingOfAVideoStays)
{
    SetQuality(-1);
    // A stored position makes the player offer to resume this video. Answering the offer below
    // proves that the player really held a video before the clip arrives.
    Corvane::Shared::ResumeHelper::UpdateResume(QStringLiteral("880"), 0.5);
    PlayerUC player;
    CorvaneTest::Run(player.Load(RecordedVideo(QStringLiteral("880")), QStringLiteral("beta")));
    ASSERT_TRUE(Answer(QStringLiteral("Resume"), QStringLiteral("No")));

    // 360 is below every rendition offered, so Play chooses none by itself. The 480 that plays
    // later can then only come from the pick in the list.
    SetQuality(360);
    player.Play(Qualities({ 1080, 720, 480 }));
    EXPECT_EQ(player.Video(), nullptr) << "a clip is no video: it keeps no resume position";

    auto* list = player.findChild<QComboBox*>(QStringLiteral("QualityGV"));
    ASSERT_NE(list, nullptr);
    // Entry 0 is the lowest rendition, labelled with its height and frame rate.
    ASSERT_EQ(list->itemText(0), QStringLiteral("480p30"));
    // QComboBox emits activated for a choice by the user, not for an index set from code, so the
    // signal is raised directly.
    emit list->activated(0);
    EXPECT_EQ(PlayingUrl(player), Rendition(480));
    EXPECT_TRUE(WaitUntil([&] { return IsPlaying(player); }, PlayMs));
    EXPECT_FALSE(Answer(QStringLiteral("Resume"), QStringLiteral("No"), 300)) << "no offer to resume a clip";
    // A pick holds for this playback alone: the stored setting is still 360 although 480 is
    // playing.
    EXPECT_EQ(Corvane::Shared::Settings::GetValueAs<qint32>(Corvane::Shared::Settings::QualityKey), 360);
}

// The overlay against the stand-in GraphQL service (which answers the clip's renditions) and
// the playlist service (which plays them).
class ClipPlayerTest : public ClipStreams {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the player inside the overlay depends on it.
        ClipStreams::SetUp();
        // A skip raised in the base set-up only returns from that function, so it has to be
        // checked here before anything else is made.
        if (IsSkipped())
            return;
        Corvane::Shared::AppConfig::Override(bench.fake.ConfigPatch());
        // The links expected below begin with this web root, followed by the broadcaster, the word
        // clip and the slug.
        Corvane::Shared::AppConfig::Override(json { { "service", { { "webRoot", "https://web.example/" } } } });
        // Automatic counts as 720, which is why the overlay tests expect the 720 rendition out of
        // 1080, 720 and 480.
        SetQuality(-1);
        // Made after the base set-up: its player takes libmpv's null outputs.
        overlay = std::make_unique<ClipPlayer>();
        overlay->resize(1280, 900);
    }

    // Only the slug varies, and the id and title are built from it, so a label or link left over
    // from another clip can be told apart. The markup in the title shows whether a label takes it
    // as plain text.
    static CorvaneApi::Data::Clip SampleClip(const QString& slug)
    {
        CorvaneApi::Data::Clip clip;
        clip.Id = QStringLiteral("id-") + slug;
        clip.SlugId = slug;
        clip.Title = QStringLiteral("<b>Clutch</b> play of ") + slug;
        clip.ViewCount = 1234567;
        clip.BroadcasterName = QStringLiteral("Streamer");
        clip.Game = QStringLiteral("Chess");
        clip.CreatedAt = QDateTime(QDate(2021, 3, 5), QTime(12, 0), Qt::UTC);
        clip.Creator = QStringLiteral("Clipper");
        return clip;
    }

    // The service's answer: renditions of the given heights, each tagged with the clip's slug.
    static json Reply(const QString& slug, const QList<qint64>& heights)
    {
        // The height travels as text and the frame rate as a number. For the slug "late" and
        // height 720 the address carries r=720-late.
        json qualities = json::array();
        for (qint64 height : heights)
            qualities.push_back({ { "frameRate", 30 }, { "quality", std::to_string(height) },
                { "sourceURL", Rendition(height, QStringLiteral("-") + slug) } });
        // nlohmann turns a brace list into an object when each of its elements is a pair starting
        // with a string; an extra or missing pair of braces here would change the shape of the
        // reply.
        return { { "data", { { "clip", { { "creationState", "CREATED" }, { "videoQualities", qualities } } } } } };
    }

    // Answers every clip by its slug with 1080, 720 and 480.
    void AnswerClips()
    {
        // The reply is built from the slug in the request, not from a fixed clip, so two requests
        // under way at once each get their own renditions.
        bench.AnswerWith(QStringLiteral("getClipStatus"), [](const json& operation) {
            const QString slug = QString::fromStdString(operation["variables"]["slug"].get<std::string>());
            return Reply(slug, { 1080, 720, 480 });
        });
    }

    // Members are destroyed in reverse order, so the overlay goes first, while the services its
    // player talks to still exist. Keep the bench declared above it.
    PageBench bench;
    std::unique_ptr<ClipPlayer> overlay;
};

TEST_F(ClipPlayerTest, ShowPlaysTheClipInItsOwnPlayerWithItsDetailsAndLink)
{
    AnswerClips();
    const auto clip = SampleClip(QStringLiteral("FunnySlug"));
    // Run drives the task to its end. By then the source is set, but playback may still be
    // starting, hence the wait further down.
    CorvaneTest::Run(overlay->Show(clip));

    EXPECT_TRUE(overlay->isVisible());
    PlayerUC& player = *overlay->Player();
    EXPECT_EQ(PlayingUrl(player), Rendition(720, QStringLiteral("-FunnySlug")));
    EXPECT_TRUE(WaitUntil([&] { return IsPlaying(player); }, PlayMs));
    // The whole variables object is compared, so an additional variable in the request would fail
    // here too.
    EXPECT_EQ(bench.LastVariables(QStringLiteral("getClipStatus")), (json { { "slug", "FunnySlug" } }));
    const auto clientId = Corvane::Shared::ApiHelpers::ClientID();
    // The optional is dereferenced on the next line, so an absent id must end the test here.
    ASSERT_TRUE(clientId.has_value());
    EXPECT_EQ(bench.fake.Server().LastRequest().Header("Client-ID"), clientId->toUtf8());

    EXPECT_EQ(Text(*overlay, "CopyTB"), "https://web.example/Streamer/clip/FunnySlug");
    EXPECT_EQ(Text(*overlay, "TitleTB"), clip.Title.toStdString());
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("TitleTB"))->textFormat(), Qt::PlainText);
    EXPECT_EQ(Text(*overlay, "BroadcasterTB"), "Streamer");
    EXPECT_EQ(Text(*overlay, "GameTB"), "Chess");
    EXPECT_NE(Text(*overlay, "CreatorTB").find("Clipper"), std::string::npos);
    // The expected number comes from the converter itself, so the check holds under any default
    // locale; searching for it allows other words around it in the label.
    EXPECT_NE(Text(*overlay, "ViewCountTB").find(Corvane::NumberConverter().Convert(qint64(1234567)).toStdString()),
        std::string::npos);
    EXPECT_EQ(Text(*overlay, "DateTB"), Corvane::DateConverter().Convert(*clip.CreatedAt).toStdString());
    // The height is rounded to the nearest pixel, halves upwards: a width of 1000 gives 562.5 and
    // so 563.
    EXPECT_EQ(player.height(), static_cast<int>(std::lround(player.width() * 9.0 / 16))) << "the player keeps 16:9";
    // Without this, a player of width 0 and height 0 would satisfy the ratio above.
    EXPECT_GT(player.width(), 0);

    overlay->findChild<QPushButton*>(QStringLiteral("CopyBtn"))->click();
    EXPECT_EQ(ClipboardText(), "https://web.example/Streamer/clip/FunnySlug");
    // Emptied so that the text left by the copy button cannot pass for the one the share button
    // puts there.
    QGuiApplication::clipboard()->clear();
    overlay->findChild<QPushButton*>(QStringLiteral("ShareBtn"))->click();
    EXPECT_EQ(ClipboardText(), "https://web.example/Streamer/clip/FunnySlug");
    EXPECT_FALSE(Text(*overlay, "StatusTB").empty()) << "the share says where the link went";
}

TEST_F(ClipPlayerTest, TheLinkKeepsEachNameOneSegment)
{
    // Left as they are, the slash would start another path segment and the question mark a query.
    // They must become %2F and %3F, and the space in the name %20.
    auto clip = SampleClip(QStringLiteral("a/b?c"));
    clip.BroadcasterName = QStringLiteral("Name With Space");
    EXPECT_EQ(ClipPlayer::WebLink(clip).toString(QUrl::FullyEncoded).toStdString(),
        "https://web.example/Name%20With%20Space/clip/a%2Fb%3Fc");
}

TEST_F(ClipPlayerTest, TheCloseButtonAndTheBackdropBothHideAndStopTheClip)
{
    AnswerClips();
    overlay->show();
    // The name of each closing widget doubles as the slug of its clip and as the message of a
    // failed check.
    const QList<QString> closers { QStringLiteral("CloseBtn"), QStringLiteral("Backdrop") };
    for (const QString& closer : closers) {
        CorvaneTest::Run(overlay->Show(SampleClip(closer)));
        PlayerUC& player = *overlay->Player();
        // The clip has to be playing first, or the check that it stops would hold without any
        // effect of the click.
        ASSERT_TRUE(WaitUntil([&] { return IsPlaying(player); }, PlayMs)) << closer.toStdString();

        // A click on the panel itself is no click on the backdrop.
        WidgetInput::Click(overlay->findChild<QLabel*>(QStringLiteral("TitleTB")), QPoint(2, 2));
        ASSERT_TRUE(overlay->isVisible()) << closer.toStdString();

        // The button can be clicked through its own method, while the backdrop is looked up as a
        // plain widget and needs a mouse click, placed near its corner to miss the panel.
        if (closer == QStringLiteral("CloseBtn"))
            overlay->findChild<QPushButton*>(closer)->click();
        else
            WidgetInput::Click(overlay->findChild<QWidget*>(closer), QPoint(3, 3));
        EXPECT_FALSE(overlay->isVisible()) << closer.toStdString();
        // The source must be gone as soon as the click returns; the playback state follows later
        // and is waited for.
        EXPECT_EQ(player.MediaPlayer()->Source(), nullptr) << closer.toStdString();
        EXPECT_TRUE(WaitUntil([&] { return !IsPlaying(player); }, PlayMs)) << closer.toStdString();
        // Puts the overlay back on screen for the next closer.
        overlay->show();
    }
}

TEST_F(ClipPlayerTest, AFailedRequestPropagatesWithTheOverlayShownAndNothingPlaying)
{
    AnswerClips();
    overlay->show();
    // Starts a clip that works, so there is something the failing Show has to stop.
    CorvaneTest::Run(overlay->Show(SampleClip(QStringLiteral("first"))));
    ASSERT_TRUE(WaitUntil([&] { return IsPlaying(*overlay->Player()); }, PlayMs));

    bench.Refuse(QStringLiteral("getClipStatus"));
    // Show lets the error out to its caller. The checks that follow describe the state the overlay
    // is left in: visible, with the new clip's details and no source.
    EXPECT_ANY_THROW(CorvaneTest::Run(overlay->Show(SampleClip(QStringLiteral("gone")))));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->Player()->MediaPlayer()->Source(), nullptr) << "the previous clip does not play on";
    EXPECT_EQ(Text(*overlay, "CopyTB"), "https://web.example/Streamer/clip/gone")
        << "the details are those of the clip asked for";

    // The same overlay must recover once requests are answered again, without being closed in
    // between.
    AnswerClips();
    CorvaneTest::Run(overlay->Show(SampleClip(QStringLiteral("again"))));
    EXPECT_EQ(PlayingUrl(*overlay->Player()), Rendition(720, QStringLiteral("-again")));
    EXPECT_TRUE(WaitUntil([&] { return IsPlaying(*overlay->Player()); }, PlayMs));
}

TEST_F(ClipPlayerTest, AnOvertakenShowChangesNothingWhenItsReplyComes)
{
    AnswerClips();
    overlay->show();
    // A later Show wins...
    bench.HoldNext(QStringLiteral("getClipStatus"));
    // Calling Show already sends the request, so the task is kept and the test goes on. A held
    // count of 1 tells that the request has reached the server.
    auto early = overlay->Show(SampleClip(QStringLiteral("early")));
    ASSERT_TRUE(WaitUntil([&] { return bench.fake.Server().HeldCount() == 1; }, 5000));
    // Only one request is held, so this later one is answered at once and its clip is shown while
    // the first still waits.
    CorvaneTest::Run(overlay->Show(SampleClip(QStringLiteral("late"))));
    bench.Release();
    // Awaiting the first task ensures its late reply has been dealt with before the checks;
    // checked earlier, they would prove nothing.
    CorvaneTest::Run(std::move(early));
    EXPECT_EQ(PlayingUrl(*overlay->Player()), Rendition(720, QStringLiteral("-late")));
    EXPECT_EQ(overlay->ShownClip()->SlugId, QStringLiteral("late"));

    // ...and so does closing, also over a failure.
    bench.Refuse(QStringLiteral("getClipStatus"));
    // The refusal itself is held back, so the error arrives after the overlay has been closed.
    bench.HoldNext(QStringLiteral("getClipStatus"));
    auto closed = overlay->Show(SampleClip(QStringLiteral("closed")));
    ASSERT_TRUE(WaitUntil([&] { return bench.fake.Server().HeldCount() == 1; }, 5000));
    overlay->findChild<QPushButton*>(QStringLiteral("CloseBtn"))->click();
    bench.Release();
    // A failure leaves Show as an exception while its clip is the one shown, but here the closing
    // has overtaken it, so the task must end quietly.
    EXPECT_NO_THROW(CorvaneTest::Run(std::move(closed)));
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(overlay->Player()->MediaPlayer()->Source(), nullptr);
}

TEST_F(ClipPlayerTest, AClickOnAClipCardOpensTheOverlayAndTellsAFailureThere)
{
    AnswerClips();
    // The click handler finds the overlay through this plain pointer, which does not own it. It is
    // reset at the end of the test because the fixture destroys the overlay afterwards.
    Corvane::MainPage::ClipPlayer = overlay.get();
    Corvane::ItemsGV grid;
    auto clip = std::make_shared<CorvaneApi::Data::Clip>(SampleClip(QStringLiteral("clicked")));
    grid.SetItemsSource(new Corvane::ItemList({ std::make_shared<Corvane::ClipVM>(clip) }));
    grid.resize(700, 500);
    grid.show();
    // The click is aimed at the row's rectangle, which is valid only after the view has laid out
    // its items.
    ASSERT_TRUE(WaitUntil([&] { return grid.GV()->visualRect(grid.GV()->model()->index(0, 0)).isValid(); }, 5000));

    WidgetInput::ClickRow(grid.GV(), 0);
    // The click starts Show inside the application, so the test has no task to await and watches
    // for the address instead.
    ASSERT_TRUE(WaitUntil([&] { return !PlayingUrl(*overlay->Player()).empty(); }, 5000));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(PlayingUrl(*overlay->Player()), Rendition(720, QStringLiteral("-clicked")));
    EXPECT_TRUE(Text(*overlay, "StatusTB").empty());

    // The second click is on the same card, so the changed answer of the service alone accounts
    // for the different outcome.
    bench.Refuse(QStringLiteral("getClipStatus"));
    WidgetInput::ClickRow(grid.GV(), 0);
    EXPECT_TRUE(WaitUntil([&] { return !Text(*overlay, "StatusTB").empty(); }, 5000))
        << "the failure is told in the overlay, not thrown into the event loop";
    EXPECT_TRUE(overlay->findChild<QLabel*>(QStringLiteral("StatusTB"))->isVisible());
    EXPECT_EQ(overlay->Player()->MediaPlayer()->Source(), nullptr);
    Corvane::MainPage::ClipPlayer = nullptr;
}

} // namespace
