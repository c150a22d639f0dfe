/*
 * Hosts the player with its controls and overlays, and carries a stream, video or clip from its
 * address to a playing source. For streams and videos, Load fetches the variants, Play chooses one
 * and PlaySource builds the media item; clips take a shorter way without suspending. Each load or
 * quality pick raises _generation, and a coroutine that finds another number after a wait gives
 * up, so the latest request wins. _stream and _video tell what is loaded: at most one is set, and
 * neither for a clip. Player signals then drive recovery, resume positions, watch time and the
 * display request.
 */
#include "PlayerUC.h"
#include "UserControls/Players/EndedOverlay.h"

#include "AdaptiveMediaSource.h"
#include "ApiHelpers.h"
#include "ApplicationView.h"
#include "CustomPlaybackControls.h"
#include "DispatcherTimer.h"
#include "DisplayRequest.h"
#include "Encryptions/RandomStrings.h"
#include "Frame.h"
#include "HttpHelper.h"
#include "MainPage.h"
#include "Md5Helper.h"
#include "MediaPlaybackItem.h"
#include "MediaPlayer.h"
#include "MediaPlayerElement.h"
#include "MessageDialog.h"
#include "PlaybackRecovery.h"
#include "QualityChoice.h"
#include "ResumeHelper.h"
#include "Settings.h"
#include "SystemMediaControls.h"
#include "Views/PlayerView.h"
#include "napis/Authentications.h"
#include "napis/Channels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace Corvane {

namespace {

using CorvaneApi::StreamSource;

constexpr int MiniStripHeight = 32;

QString ClientId()
{
    return Shared::ApiHelpers::ClientID().value_or(QString());
}

// A quality that was never stored counts as automatic.
int QualitySetting()
{
    return Shared::Settings::GetValueAs<qint32>(Shared::Settings::QualityKey).value_or(QualityChoice::Automatic);
}

} // namespace

PlayerUC::PlayerUC(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlayerBorder"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#PlayerBorder { background: black; }"));

    _mediaPlayer = new Platform::MediaPlayer(this);
    _playerElement = new Platform::MediaPlayerElement(this);
    _playerElement->setObjectName(QStringLiteral("PlayerElement"));
    _playerElement->SetMediaPlayer(_mediaPlayer);
    _customTC = new CustomPlaybackControls(_playerElement);
    _customTC->SetPlayer(_playerElement);
    auto* controlsLayout = new QVBoxLayout(_playerElement);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    controlsLayout->addWidget(_customTC);
    connect(_customTC, &CustomPlaybackControls::QualityPicked, this,
        [this](const StreamSource& variant) { PlayVariant(variant); });
    connect(_customTC, &CustomPlaybackControls::ClipQualityPicked, this, &PlayerUC::PlayClip);
    // Created after the player element, these siblings stack above it and so cover the picture.
    _minimizeGrid = BuildMiniOverlay();
    _endedOverlay = new EndedOverlay(this);
    connect(_endedOverlay, &EndedOverlay::ReplayRequested, this, [this] {
        _endedOverlay->hide();
        _mediaPlayer->SetPosition(Platform::PlaybackSession::Seconds(0));
        _mediaPlayer->Play();
    });
    // Only what has an end shows it; the live stream's recovery is the player's own.
    connect(_mediaPlayer, &Platform::MediaPlayer::MediaEnded, this, [this] {
        if (_stream)
            return;
        _endedOverlay->show();
        _endedOverlay->raise();
        // The sheet was just raised above everything, so the mini strip is raised again to keep
        // its buttons within reach.
        _minimizeGrid->raise();
    });
    // With the overlay as context object, Qt drops the connection when the overlay is destroyed.
    connect(_mediaPlayer, &Platform::PlaybackSession::PlaybackStateChanged, _endedOverlay, [this] {
        if (_mediaPlayer->PlaybackState() == Platform::MediaPlaybackState::Playing)
            _endedOverlay->hide();
    });
    connect(_mediaPlayer, &Platform::MediaPlayer::SourceChanged, _endedOverlay, &QWidget::hide);
    // A load hides the picture; the new source shows it once it plays, so the last frame of
    // what played before never stands under the new title.
    connect(_mediaPlayer, &Platform::PlaybackSession::PlaybackStateChanged, _playerElement, [this] {
        if (_mediaPlayer->PlaybackState() == Platform::MediaPlaybackState::Playing)
            _playerElement->SetPictureShown(true);
    });
    connect(_mediaPlayer, &Platform::PlaybackSession::PositionChanged, _endedOverlay, [this] {
        // Position notices near the end must not hide the sheet, hence the second of slack. In a
        // 120 s video a seek to 118 hides it, while a notice at 119.5 does not.
        if (IsEnded() && _mediaPlayer->Position().count() + 1 < _mediaPlayer->NaturalDuration().count())
            _endedOverlay->hide();
    });

    _statusTB = new QLabel(this);
    _statusTB->setObjectName(QStringLiteral("PlaybackStatusTB"));
    _statusTB->setTextFormat(Qt::PlainText);
    _statusTB->setAlignment(Qt::AlignCenter);
    _statusTB->setWordWrap(true);
    _statusTB->setStyleSheet(QStringLiteral("#PlaybackStatusTB { color: white; background: rgba(0, 0, 0, 160); padding: 8px; }"));
    _statusTB->hide();
    _recovery = new PlaybackRecovery(this);
    connect(_recovery, &PlaybackRecovery::StatusChanged, this, [this](const QString& text) {
        _statusTB->setText(text);
        _statusTB->setVisible(!text.isEmpty());
        _statusTB->raise();
    });
    // The lambda drops the returned task. A QCoro task goes on running without its handle, so
    // RecoverLive has to catch its own exceptions.
    connect(_recovery, &PlaybackRecovery::RetryDue, this, [this] { RecoverLive(); });

    connect(_mediaPlayer, &Platform::PlaybackSession::PositionChanged, this, &PlayerUC::PlaybackSession_PositionChanged);
    connect(_mediaPlayer, &Platform::MediaPlayer::MediaOpened, this, [this] { MediaPlayer_MediaOpened(); });
    connect(_mediaPlayer, &Platform::PlaybackSession::PlaybackStateChanged, this, &PlayerUC::ApplyDisplayRequest);
    connect(_mediaPlayer, &Platform::PlaybackSession::PlaybackStateChanged, this, &PlayerUC::PlaybackState_Changed);
    connect(_mediaPlayer, &Platform::MediaPlayer::MediaFailed, this, &PlayerUC::MediaPlayer_MediaFailed);
    // Watch time counted under one sign-in is not carried over to the next.
    connect(&CorvaneApi::napis::Authentications::Events(), &CorvaneApi::napis::AuthenticationsEvents::AuthChanged,
        this, [this](bool) { _secondsWatched = 0; });
    connect(&Platform::ApplicationView::GetForCurrentView(), &Platform::ApplicationView::ViewModeChanged, this,
        [this](Platform::ApplicationViewMode mode) {
            emit PiPModeChanged(mode == Platform::ApplicationViewMode::CompactOverlay);
        });

    _displayRequest = new Platform::DisplayRequest(this);
    _systemControls = new Platform::SystemMediaControls(this);
    _systemControls->Follow(_mediaPlayer);

    _logWatchTimer = new Platform::DispatcherTimer(this);
    _logWatchTimer->setObjectName(QStringLiteral("LogWatchTimer"));
    _logWatchTimer->SetInterval(std::chrono::seconds(1));
    // The timer runs for the whole life of the player; the handler itself skips ticks while
    // nothing plays.
    connect(_logWatchTimer, &Platform::DispatcherTimer::Tick, this, &PlayerUC::LogWatchTimer_Tick);
    _logWatchTimer->Start();
}

PlayerUC::~PlayerUC()
{
    // A load still on its way stops at its next step.
    ++_generation;
}

QWidget* PlayerUC::BuildMiniOverlay()
{
    auto* grid = new QWidget(this);
    grid->setObjectName(QStringLiteral("MinimizeGrid"));
    grid->setAttribute(Qt::WA_StyledBackground);
    grid->setStyleSheet(QStringLiteral("#MinimizeGrid { background: rgba(0, 0, 0, 160); }"));
    auto* strip = new QHBoxLayout(grid);
    strip->setContentsMargins(6, 0, 0, 0);
    _titleTB = new QLabel(grid);
    _titleTB->setObjectName(QStringLiteral("TitleTB"));
    // Titles come from outside, and as plain text any markup in them is shown literally.
    _titleTB->setTextFormat(Qt::PlainText);
    strip->addWidget(_titleTB, 1);
    auto* maximize = new QToolButton(grid);
    maximize->setObjectName(QStringLiteral("MaximizeBtn"));
    maximize->setText(QStringLiteral("⤢"));
    maximize->setToolTip(tr("Back to the player page"));
    connect(maximize, &QToolButton::clicked, this, [this] { MaximizeBtn_Click(); });
    strip->addWidget(maximize);
    auto* close = new QToolButton(grid);
    close->setObjectName(QStringLiteral("CloseBtn"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(tr("Close the player"));
    connect(close, &QToolButton::clicked, this, &PlayerUC::CloseBtn_Click);
    strip->addWidget(close);
    grid->hide();
    return grid;
}

void PlayerUC::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The children overlap, so they are placed by hand here instead of by a layout. Anything added
    // on top of the picture needs its geometry set here too.
    _playerElement->setGeometry(rect());
    // The strip keeps its normal height at the top whatever the player's size.
    _minimizeGrid->setGeometry(0, 0, width(), MiniStripHeight);
    // A band 48 high around the middle: at a height of 400 it runs from 176 to 224.
    _statusTB->setGeometry(0, height() / 2 - 24, width(), 48);
    // In the middle, so the playback controls below stay within reach.
    const QSize ended = _endedOverlay->sizeHint().boundedTo(size());
    // Bounded by the player's size, so the sheet never sticks out. A 200 by 90 sheet in an 800 by
    // 450 player lands at 300, 180.
    _endedOverlay->setGeometry(QRect(QPoint((width() - ended.width()) / 2, (height() - ended.height()) / 2), ended));
}

bool PlayerUC::IsEnded() const
{
    // isHidden tells of the overlay's own flag. isVisible would also be false while the player
    // itself is hidden, and the ended state would seem lost.
    return !_endedOverlay->isHidden();
}

// ---- Loading -------------------------------------------------------------------------------

quint64 PlayerUC::StartLoad(const QString& channel)
{
    // Drops whatever load is still waiting. The caller keeps the number and compares it after each
    // co_await.
    const quint64 generation = ++_generation;
    // A reload made by RecoverLive must keep the back-off as it is; stopping the recovery would
    // start the waits over on every attempt.
    if (!_recovering)
        _recovery->Stop();
    _secondsWatched = 0;
    _stream.reset();
    _video.reset();
    _lastResumeSecond = -1;
    _fetchedMaster.reset();
    _customTC->ClearSeekPreviews();
    _mediaPlayer->SetSource(nullptr);
    // PlaybackStateChanged shows the picture again once the new source plays.
    _playerElement->SetPictureShown(false);
    UpdateInfo(channel);
    return generation;
}

// Fetches the channel token, then the master playlist, and offers its variants along with an
// automatic one. Exceptions are not caught here: they leave through the task, and RecoverLive
// relies on that to schedule the next wait.
QCoro::Task<> PlayerUC::Load(std::shared_ptr<StreamNode> stream, QString channel)
{
    QPointer<PlayerUC> self(this);
    const quint64 generation = StartLoad(channel);
    const std::optional<QString> token = CorvaneApi::napis::Authentications::GetAccessToken();
    _stream = stream;
    // A missing stream or broadcaster gives an empty login.
    const QString login = stream && stream->Broadcaster ? stream->Broadcaster->Login : QString();

    const auto ctoken = co_await CorvaneApi::napis::Channels::GetChannelToken(token, login, ClientId());
    // The widget is tested before _generation, because reading the member needs a live object.
    if (!self || generation != _generation)
        co_return;
    _ctoken = ctoken;
    const QString session = CorvaneApi::Md5Helper::HashString(Quillet::Encryptions::RandomStrings::RandomString(16));
    const QString url = CorvaneApi::napis::Channels::GetChannelVideoUrl(login, session, ctoken);

    const QString playlist = co_await CorvaneApi::HttpHelper::GetStringAsync(url);
    if (!self || generation != _generation)
        co_return;
    // Kept so that playing the automatic variant in this same load needs no second download;
    // CreateAdaptiveSource checks number and address.
    _fetchedMaster = FetchedPlaylist{generation, url, playlist};
    _manifestInfo = CorvaneApi::GplData::Models::ManifestInfo::ParseInfo(playlist);
    QList<StreamSource> list = CorvaneApi::HttpHelper::GetStreamSrcFromM3u8(playlist, QUrl(url));
    // The automatic entry points at the master playlist itself rather than at one variant. Its
    // height of -1 cannot be mistaken for a real one.
    StreamSource automatic;
    automatic.Quality = QStringLiteral("Auto");
    automatic.URL = url;
    automatic.Height = -1;
    list.push_back(automatic);
    _customTC->SetIsLive(true);
    co_await Play(std::move(list));
}

// Like the stream's Load, but the address comes in one request and the playlist is not kept, so an
// adaptive source fetches it itself.
QCoro::Task<> PlayerUC::Load(std::shared_ptr<VideoNode> video, QString channel)
{
    QPointer<PlayerUC> self(this);
    const quint64 generation = StartLoad(channel);
    const std::optional<QString> token = CorvaneApi::napis::Authentications::GetAccessToken();
    _customTC->SetIsLive(false);
    _video = video;
    const QString id = video ? video->Id : QString();

    const QString url = co_await CorvaneApi::napis::Channels::GetSpecificVideoUrl(token, id, ClientId());
    if (!self || generation != _generation)
        co_return;
    QList<StreamSource> list = co_await CorvaneApi::HttpHelper::GetStreamSrcFromM3u8(QUrl(url));
    if (!self || generation != _generation)
        co_return;
    co_await Play(std::move(list));
}

QCoro::Task<> PlayerUC::Play(QList<StreamSource> urls)
{
    QPointer<PlayerUC> self(this);
    // Load calls this without suspending in between, so the number read here is still that of its
    // own load.
    const quint64 generation = _generation;
    const std::optional<qsizetype> chosen = QualityChoice::ChooseVariant(urls, QualitySetting());
    if (chosen) {
        // The controls get the list only after this wait, and not at all if something newer was
        // asked for, so the menu does not show variants of an abandoned load. With no choice made,
        // the list is still offered.
        co_await PlaySource(generation, urls[*chosen]);
        if (!self || generation != _generation)
            co_return;
    }
    _customTC->LoadUrls(urls, chosen);
}

QCoro::Task<> PlayerUC::PlayVariant(StreamSource variant)
{
    // A new number abandons an earlier pick that is still loading. _stream and _video stay, so
    // title, resume and recovery go on for the same item.
    co_await PlaySource(++_generation, std::move(variant));
}

void PlayerUC::Play(QList<CorvaneApi::GplData::Models::ClipQuality> urls)
{
    // A load still on its way stops at its next step rather than replace the clip.
    ++_generation;
    _recovery->Stop();
    // With both empty, the failure handler knows a clip is loaded, and no resume position is
    // written.
    _stream.reset();
    _video.reset();
    _lastResumeSecond = -1;
    _customTC->ClearSeekPreviews();
    const std::optional<qsizetype> chosen = QualityChoice::ChooseClipQuality(urls, QualitySetting());
    if (chosen)
        PlayClip(urls[*chosen]);
    _customTC->LoadUrls(urls, chosen);
    _customTC->SetIsPipVisible(false);
}

void PlayerUC::PlayClip(const CorvaneApi::GplData::Models::ClipQuality& quality)
{
    // Also reached straight from the controls' quality menu, so it has to cancel pending loads
    // itself.
    ++_generation;
    _mediaPlayer->SetSource(
        Platform::MediaPlaybackItem::Create(Platform::MediaSource::CreateFromUri(QUrl(quality.SourceUrl))));
}

QCoro::Task<> PlayerUC::PlaySource(quint64 generation, StreamSource chosen)
{
    QPointer<PlayerUC> self(this);
    const QUrl address(chosen.URL);
    // A null result is no error: the address is then handed to the player directly below.
    const auto adaptive = co_await CreateAdaptiveSource(generation, address);
    if (!self || generation != _generation)
        co_return;

    std::optional<Platform::MediaSource> source;
    if (adaptive) {
        adaptive->SetDesiredLiveOffset(Platform::AdaptiveMediaSource::Seconds(0));
        // Without a plan the source keeps its own bitrate limits.
        if (const auto plan = QualityChoice::PlanBitrates(adaptive->AvailableBitrates())) {
            adaptive->SetDesiredMaxBitrate(plan->Max);
            adaptive->SetDesiredMinBitrate(plan->Min);
            adaptive->SetInitialBitrate(plan->Initial);
        }
        source = Platform::MediaSource::CreateFromAdaptiveMediaSource(adaptive);
    } else {
        source = Platform::MediaSource::CreateFromUri(address);
    }

    auto item = Platform::MediaPlaybackItem::Create(*source);
    Platform::MediaItemDisplayProperties display = item->GetDisplayProperties();
    QString thumbnail;
    QString title;
    if (_stream) {
        if (_stream->Broadcaster) {
            thumbnail = _stream->Broadcaster->ProfileImageUrl;
            display.Artist = _stream->Broadcaster->Login;
        }
        title = _stream->Title;
    } else if (_video) {
        thumbnail = _video->PreviewThumbnailUrl;
        title = _video->Title;
    }
    if (!thumbnail.isEmpty())
        display.Thumbnail = QUrl(thumbnail);
    // The application's name stands in for a null title only; one that is present but empty stays
    // empty.
    display.Title = title.isNull() ? QStringLiteral("Corvane") : title;
    display.Type = Platform::MediaPlaybackType::Music;
    item->ApplyDisplayProperties(display);
    _mediaPlayer->SetSource(item);
}

QCoro::Task<std::shared_ptr<Platform::AdaptiveMediaSource>> PlayerUC::CreateAdaptiveSource(quint64 generation, QUrl url)
{
    // The text is used only within the load that fetched it. If load 7 fetched the master, its
    // automatic variant starts from that text; picking automatic later runs as number 8 and
    // downloads a fresh one.
    if (_fetchedMaster && _fetchedMaster->generation == generation && QUrl(_fetchedMaster->url) == url)
        co_return Platform::AdaptiveMediaSource::FromPlaylist(url, _fetchedMaster->text);
    const auto created = co_await Platform::AdaptiveMediaSource::CreateFromUri(url);
    // Failure becomes a null pointer, which makes PlaySource fall back to the plain address.
    if (created.Status != Platform::AdaptiveMediaSourceCreationStatus::Success)
        co_return std::shared_ptr<Platform::AdaptiveMediaSource>();
    co_return created.MediaSource;
}

// ---- While playing -------------------------------------------------------------------------

void PlayerUC::ApplyDisplayRequest()
{
    const auto state = _mediaPlayer->PlaybackState();
    // Buffering counts as playing, so a short stall does not let the screen go off.
    const bool wanted
        = state == Platform::MediaPlaybackState::Playing || state == Platform::MediaPlaybackState::Buffering;
    // Taken once while playing and let go once: the request is counted, so asking again on
    // every state notice would keep the screen on after playback stopped.
    if (wanted == _displayHeld)
        return;
    _displayHeld = wanted;
    if (wanted)
        _displayRequest->RequestActive();
    else
        _displayRequest->RequestRelease();
}

// libmpv gives a live playlist only a few quick retries: a service that is away for a moment
// would stop the stream for good. The recovery asks the service again instead.
void PlayerUC::MediaPlayer_MediaFailed()
{
    // Without a stream, the absence of a video means a clip, which decides the wording.
    if (_stream)
        _recovery->LiveFailed();
    else
        _recovery->RecordedFailed(!_video);
}

void PlayerUC::PlaybackState_Changed()
{
    // Reaching Playing is what counts as recovered, not the mere arrival of a new source.
    if (_mediaPlayer->PlaybackState() == Platform::MediaPlaybackState::Playing)
        _recovery->Recovered();
}

QCoro::Task<> PlayerUC::RecoverLive()
{
    QPointer<PlayerUC> self(this);
    // A copy of the pointer keeps the stream alive while StartLoad clears _stream.
    const std::shared_ptr<StreamNode> stream = _stream;
    if (!stream)
        co_return;
    // StartLoad zeroes the count; a reload that gets through puts this value back, so an
    // interruption does not restart the minutes.
    const int watched = _secondsWatched;
    // A QCoro task starts running at the call, so StartLoad has finished by the time Load returns.
    // The flag therefore needs to be up for this one line only, and a load by the viewer later on
    // still stops the recovery.
    _recovering = true;
    QCoro::Task<> load = Load(stream, _titleTB->text());
    _recovering = false;
    // Read after the call, so it is the reload's own number. If it has changed by the end, the
    // viewer chose something else and the outcome no longer matters.
    const quint64 generation = _generation;
    try {
        co_await std::move(load);
        if (!self)
            co_return;
        if (generation == _generation)
            _secondsWatched = watched;
    } catch (...) {
        // The service is still away: the next wait, unless the viewer moved on meanwhile.
        if (self && generation == _generation)
            _recovery->LiveFailed();
    }
}

void PlayerUC::LogWatchTimer_Tick()
{
    if (_mediaPlayer->PlaybackState() != Platform::MediaPlaybackState::Playing)
        return;
    ++_secondsWatched;
    // Reports whole minutes of playing time: 60 counted seconds give 1, 120 give 2. Pauses and
    // buffering add nothing.
    if (_secondsWatched % 60 == 0)
        emit MinutesWatched(_secondsWatched / 60);
}

void PlayerUC::PlaybackSession_PositionChanged()
{
    if (!_video)
        return;
    const double position = _mediaPlayer->Position().count();
    // Stored once a second of playback, not on every frame.
    const auto second = static_cast<qint64>(std::floor(position));
    // Positions 73.2 and 73.9 both floor to 73, so the second is skipped. Testing for a difference
    // rather than an increase lets a jump backwards be stored too. Loading sets the mark to -1, so
    // second 0 counts as new.
    if (second == _lastResumeSecond)
        return;
    _lastResumeSecond = second;
    if (const auto value = QualityChoice::ResumeValue(position, _mediaPlayer->NaturalDuration().count()))
        Shared::ResumeHelper::UpdateResume(_video->Id, *value);
}

QCoro::Task<> PlayerUC::MediaPlayer_MediaOpened()
{
    QPointer<PlayerUC> self(this);
    if (!_video)
        co_return;
    // Holding the pointer keeps this video alive while the prompt is open, so the comparison
    // afterwards cannot match another object at the same address.
    const auto video = _video;
    const double fraction = Shared::ResumeHelper::GetResumePosition(video->Id);
    // Written as a negation so that NaN is turned away together with zero and negative values.
    if (!(fraction > 0))
        co_return;
    try {
        Platform::MessageDialog dialog(tr("Do you want to continue from where you left?"), tr("Resume"), window());
        dialog.Commands() = { Platform::UICommand { tr("Yes"), 0 }, Platform::UICommand { tr("No"), 1 } };
        const auto chosen = co_await dialog.ShowAsync();
        if (!self || _video != video)
            co_return;
        // The stored value is a share of the length: 0.25 of a 1200 s video seeks to 300 s. A
        // prompt closed without an answer leaves the position alone.
        if (chosen && chosen->Id == 0)
            _mediaPlayer->SetPosition(Platform::PlaybackSession::Seconds(fraction * _mediaPlayer->NaturalDuration().count()));
    } catch (...) {
        // Without the prompt the video plays from the start.
    }
}

// ---- Mini player ---------------------------------------------------------------------------

void PlayerUC::UpdateInfo(const QString& title)
{
    // RecoverLive reads this label back as the channel to load, so the text is more than
    // decoration.
    _titleTB->setText(title);
}

void PlayerUC::Minimize()
{
    // The full controls and the strip take turns: Maximize undoes exactly these steps.
    _customTC->hide();
    _minimizeGrid->show();
    _minimizeGrid->raise();
}

void PlayerUC::Maximize()
{
    _minimizeGrid->hide();
    _customTC->show();
}

QCoro::Task<> PlayerUC::MaximizeBtn_Click()
{
    PlayerView* page = PlayerView::Self;
    if (!page)
        co_return;
    // The player page is brought to the front first if the frame shows another one; then it is
    // told to maximise.
    if (MainPage::MFrame && !MainPage::MFrame->SourcePageType().Is<PlayerView>())
        MainPage::MFrame->Navigate<PlayerView>();
    co_await page->Maximize(false);
}

void PlayerUC::CloseBtn_Click()
{
    try {
        hide();
        // Otherwise a load still waiting would set its source after the player was closed.
        // Stopping the recovery does the same for a pending retry.
        ++_generation;
        _recovery->Stop();
        _mediaPlayer->SetSource(nullptr);
        if (PlayerView::Self)
            PlayerView::Self->Close();
    } catch (...) {
    }
}

// ---- Window modes --------------------------------------------------------------------------

bool PlayerUC::IsFullWindow() const
{
    // Either kind of full screen counts, so leaving it below has to end both.
    return _playerElement->IsFullWindow() || Platform::ApplicationView::GetForCurrentView().IsFullScreenMode();
}

void PlayerUC::SetIsFullWindow(bool value)
{
    if (value) {
        _playerElement->SetIsFullWindow(true);
        return;
    }
    _playerElement->SetIsFullWindow(false);
    Platform::ApplicationView::GetForCurrentView().ExitFullScreenMode();
}

bool PlayerUC::IsPopUp() const
{
    return _customTC->IsPopUp();
}

void PlayerUC::SetIsPopUp(bool popUp)
{
    // The controls own the pop-up state; nothing is kept here that could disagree with them.
    _customTC->SetIsPopUp(popUp);
}

} // namespace Corvane
