/*
 * Replays a video's comments by comparing their offsets with the position the player reports. Each
 * report first moves the due comments from the pending list into a queue of batches, which are
 * scanned for emotes on the thread pool and then raised, and afterwards decides whether another
 * page is needed. A load, a seek or a reset bumps a generation number, and replies or scans that
 * started under an older number are discarded when they come back. Because coroutines can outlive
 * the manager, they check a guarded pointer after each wait before touching it.
 */
#include "LiveChat/ReChatManager.h"

#include "LiveChat/CodePointPositions.h"

#include "IRCHelper.h"
#include "napis/Comments.h"

#include <QMetaMethod>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace CorvaneApi::LiveChat {

using napis::Models::Comment;
using napis::Models::VideoReCommentsResponses;

namespace {

// How near the last pending comment playback comes before the next page is fetched.
constexpr qint64 kLookAheadMs = 5000;
// How far playback moves on after a failed fetch before it is tried again.
constexpr qint64 kRetrySpacingMs = 1000;

// Rounds to whole milliseconds, so 2.5 s gives 2500; NaN and infinities give no value, as rounding
// them to an integer has no defined result.
std::optional<qint64> ToMs(double seconds)
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    // Far beyond any video's length; keeps the rounding inside the integer's range.
    constexpr double kLimit = 1e12;
    return std::llround(std::clamp(seconds, -kLimit, kLimit) * 1000.0);
}

// An offset that is not finite counts as 0, which makes the comment due at the start instead of
// leaving it pending for good.
qint64 OffsetMs(const Comment& comment)
{
    return ToMs(comment.ContentOffsetSeconds).value_or(0);
}

// An empty cursor means there is no further page; as no value it stops LoadAhead from asking.
std::optional<QString> CursorOf(const QString& next)
{
    if (next.isEmpty())
        return std::nullopt;
    return next;
}

// Runs on a pool thread, so it owns its messages and shares a constant scanner; LoadEmotes can put
// a new one in place meanwhile.
QList<Data::ChatMessage> ScanEmotes(QList<Data::ChatMessage> messages, std::shared_ptr<const EmoteScanner> emotes)
{
    if (!emotes)
        return messages;
    const EmoteScanOptions options = EmoteScanOptions::Replay();
    for (Data::ChatMessage& message : messages)
        emotes->Scan(message.Content, message.Emoticons, options);
    return messages;
}

} // namespace

// Begins with a default scanner instead of null, because LoadEmotes reads the previous list
// through it.
ReChatManager::ReChatManager(QString clientId, QObject* parent)
    : QObject(parent), _emotes(std::make_shared<const EmoteScanner>()), _clientId(std::move(clientId))
{
}

ReChatManager::~ReChatManager() = default;

void ReChatManager::MediaPlayer(Platform::PlaybackSession* player)
{
    if (player == _mediaPlayer)
        return;
    if (Platform::PlaybackSession* previous = _mediaPlayer) {
        // Disconnected before closing, so that nothing the old session signals while it closes
        // reaches this manager.
        previous->disconnect(this);
        previous->Close();
    }
    _mediaPlayer = player;
    if (player) {
        connect(player, &Platform::PlaybackSession::PositionChanged, this, &ReChatManager::OnPositionChanged);
        connect(player, &Platform::PlaybackSession::SeekCompleted, this, &ReChatManager::OnSeekCompleted);
    }
}

QCoro::Task<> ReChatManager::LoadData(GplData::Models::VideoNode video,
                                      std::shared_ptr<Badges::v1::BadgesResponse> globlaBadges,
                                      std::shared_ptr<Badges::v1::BadgesResponse> twitchBadges)
{
    _globlaBadges = std::move(globlaBadges);
    twitch_badges = std::move(twitchBadges);
    // What is pending belongs to the video shown before.
    StartNewList();
    _cursor.reset();
    // A fetch outdated by the new generation leaves without clearing this flag, so it has to be
    // cleared here or no page would be fetched again.
    _loadMoreBusy = false;
    if (!napis::Comments::IsVideoId(video.Id)) {
        _video.reset();
        co_return;
    }
    _video = std::move(video);
    // Stays set when the first fetch fails, so the greeting comes with the first page that does
    // arrive.
    welcomeDue_ = true;
    co_await FetchPage(PageUse::Replace, 0.0, std::nullopt, 0);
}

void ReChatManager::LoadEmotes(std::shared_ptr<Emotes::BttvEmotesRes> channelBttvEmotes,
                               std::shared_ptr<Emotes::BttvEmotesRes> globalBttvEmotes,
                               std::shared_ptr<Emotes::FfzChanelEmoteRes> channelFfzEmotes,
                               std::shared_ptr<Emotes::FfzEmoteRes> GlobalFfzEmotes)
{
    _channelBttvEmotes = std::move(channelBttvEmotes);
    _globalBttvEmotes = std::move(globalBttvEmotes);
    _channelFfzEmotes = std::move(channelFfzEmotes);
    _globalFfzEmotes = std::move(GlobalFfzEmotes);
    // The second service's emotes go global first here, unlike in live chat.
    _emotes = std::make_shared<const EmoteScanner>(
        EmoteScanner::MergeBttv(_channelBttvEmotes, _globalBttvEmotes, _emotes->Bttv()),
        EmoteScanner::MergeFfz(_channelFfzEmotes, _globalFfzEmotes, false));
}

// The sent comment bypasses the pending list and the batch queue and is not tied to the
// generation, so a seek during the post does not suppress it.
QCoro::Task<> ReChatManager::SendMsg(QString txt)
{
    const QString text = txt.trimmed();
    if (text.isEmpty() || !_video || !_mediaPlayer)
        co_return;
    QPointer<ReChatManager> self(this);
    try {
        const Comment comment = co_await napis::Comments::CommentToVideo(text, _video->Id, _clientId,
                                                                         _mediaPlayer->Position().count());
        if (!self || !self->HasListeners())
            co_return;
        // A list of one lets the comment go through the same scan as replayed ones; the scan keeps
        // the number of messages, so first() is valid below.
        QList<Data::ChatMessage> messages;
        messages.append(self->ToChatMessage(comment));
        messages = co_await QtConcurrent::run(ScanEmotes, std::move(messages), self->_emotes);
        if (!self)
            co_return;
        emit self->MsgReceived(messages.first());
    } catch (...) {
        // A comment that could not be posted is not shown.
    }
}

void ReChatManager::Reset()
{
    StartNewList();
    _loadMoreBusy = false;
    welcomeDue_ = false;
}

void ReChatManager::OnPositionChanged()
{
    if (!IsActive || !_video || !_mediaPlayer)
        return;
    const double seconds = _mediaPlayer->Position().count();
    const std::optional<qint64> positionMs = ToMs(seconds);
    if (!positionMs)
        return;
    // Due comments leave the pending list first, so the look-ahead judges only what is still to
    // come.
    EmitDue(*positionMs);
    LoadAhead(seconds, *positionMs);
}

void ReChatManager::OnSeekCompleted()
{
    if (!IsActive)
        return;
    // A receiver of the signal may destroy the manager, hence the guard.
    QPointer<ReChatManager> self(this);
    emit SeekRequested();
    if (!self)
        return;
    StartNewList();
    _loadMoreBusy = false;
    if (!_video || !_mediaPlayer)
        return;
    const double seconds = _mediaPlayer->Position().count();
    const std::optional<qint64> positionMs = ToMs(seconds);
    if (!positionMs)
        return;
    // Not awaited: a QCoro task runs on by itself, and a failed request is recorded inside
    // FetchPage for a later try.
    FetchPage(PageUse::Replace, seconds, std::nullopt, *positionMs);
}

void ReChatManager::EmitDue(qint64 positionMs)
{
    QList<Comment> due;
    QList<Comment> waiting;
    // Goes through the whole list without relying on its order. With offsets 1000, 4000 and 9000
    // at position 4000, the first two are due and the third waits.
    for (Comment& comment : _cmts)
        (OffsetMs(comment) <= positionMs ? due : waiting).append(std::move(comment));
    _cmts = std::move(waiting);
    if (due.isEmpty())
        return;
    // Stable, so comments with the same offset keep the order in which they were received.
    std::stable_sort(due.begin(), due.end(),
                     [](const Comment& a, const Comment& b) { return OffsetMs(a) < OffsetMs(b); });
    // Without a listener the due comments are dropped, not kept for one that connects later.
    if (!HasListeners())
        return;
    QList<Data::ChatMessage> messages;
    messages.reserve(due.size());
    for (Comment& comment : due)
        messages.append(ToChatMessage(std::move(comment)));
    // A running drain picks the batch up itself; starting a second one could let a short scan
    // overtake a longer, earlier one.
    emitQueue_.append(std::move(messages));
    if (!emitting_)
        DrainEmits();
}

void ReChatManager::LoadAhead(double positionSeconds, qint64 positionMs)
{
    if (_loadMoreBusy)
        return;
    // After a failure at 20000, positions from 19001 to 20999 wait and 21000 tries again. The
    // distance counts in both directions, so moving back far enough also allows a retry.
    if (failedAtMs_ && std::abs(positionMs - *failedAtMs_) < kRetrySpacingMs)
        return;
    // Comes before the cursor check, because a failed replacing page means the list and cursor do
    // not belong to this position yet.
    if (refetchNeeded_) {
        FetchPage(PageUse::Replace, positionSeconds, std::nullopt, positionMs);
        return;
    }
    // An empty list with a cursor left wants its next page too: playback may have passed every
    // pending comment between two position reports.
    if (!_cursor || (!_cmts.isEmpty() && OffsetMs(_cmts.last()) - positionMs >= kLookAheadMs))
        return;
    // With the last pending comment at 60000, position 55000 still waits and 55001 fetches.
    FetchPage(PageUse::Append, 0.0, _cursor, positionMs);
}

QCoro::Task<> ReChatManager::FetchPage(PageUse use, double offsetSeconds, std::optional<QString> cursor, qint64 atMs)
{
    QPointer<ReChatManager> self(this);
    // Remembered before the wait, to tell afterwards whether the list has started over. The busy
    // flag is also set before the wait, so the next position report cannot start a second fetch.
    const quint64 generation = generation_;
    const QString videoId = _video->Id;
    _loadMoreBusy = true;
    try {
        VideoReCommentsResponses page =
            co_await napis::Comments::GetCommentsFromVideo(videoId, _clientId, offsetSeconds, std::move(cursor));
        // An outdated reply leaves the busy flag alone, since it may by now belong to a newer
        // fetch.
        if (!self || generation != self->generation_)
            co_return;
        self->TakePage(use, std::move(page));
    } catch (...) {
        if (!self || generation != self->generation_)
            co_return;
        self->_loadMoreBusy = false;
        self->failedAtMs_ = atMs;
        // A next page is asked for again by the look-ahead itself; a replacing page is not.
        self->refetchNeeded_ = self->refetchNeeded_ || use == PageUse::Replace;
    }
}

void ReChatManager::TakePage(PageUse use, VideoReCommentsResponses page)
{
    if (use == PageUse::Replace) {
        _cmts = std::move(page.Comments);
        _cursor = CursorOf(page.Next);
    } else if (page.Comments.isEmpty()) {
        // An empty next page ends the paging even if it names another one; otherwise LoadAhead
        // could go on requesting empty pages.
        _cursor.reset();
    } else {
        _cursor = CursorOf(page.Next);
        _cmts.append(std::move(page.Comments));
    }
    _loadMoreBusy = false;
    refetchNeeded_ = false;
    failedAtMs_.reset();
    if (welcomeDue_) {
        // Cleared before the signal, and the signal comes last, so a receiver that calls back in
        // finds the state settled and cannot cause a second greeting.
        welcomeDue_ = false;
        emit MsgReceived(QStringLiteral("Welcome!"));
    }
}

// The single loop that raises replayed messages, one batch at a time, which keeps batches in order
// although their scans run on the pool.
QCoro::Task<> ReChatManager::DrainEmits()
{
    QPointer<ReChatManager> self(this);
    emitting_ = true;
    while (!self->emitQueue_.isEmpty()) {
        // Read anew for each batch: when the list starts over, only the current batch is abandoned
        // and the loop goes on with batches queued since.
        const quint64 generation = self->generation_;
        QList<Data::ChatMessage> messages =
            co_await QtConcurrent::run(ScanEmotes, self->emitQueue_.takeFirst(), self->_emotes);
        for (const Data::ChatMessage& message : messages) {
            // Gone, or the list started over while the scan ran or a receiver reacted.
            if (!self)
                co_return;
            if (generation != self->generation_)
                break;
            emit self->MsgReceived(message);
        }
        // Checked again because the receiver of the batch's last message may have destroyed the
        // manager.
        if (!self)
            co_return;
    }
    // Nothing suspends between finding the queue empty and this line, so no batch can slip in
    // unnoticed.
    self->emitting_ = false;
}

// Leaves the busy flag and the cursor to the callers; each of them clears the flag, as the fetch
// it has just outdated will not.
void ReChatManager::StartNewList()
{
    ++generation_;
    _cmts.clear();
    emitQueue_.clear();
    refetchNeeded_ = false;
    failedAtMs_.reset();
}

bool ReChatManager::HasListeners() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&ReChatManager::MsgReceived));
}

Data::ChatMessage ReChatManager::ToChatMessage(Comment comment) const
{
    Data::ChatMessage message;
    message.Time = std::chrono::milliseconds(OffsetMs(comment));
    // The emote list must exist even when empty, since emotes are appended to it below.
    message.Emoticons.emplace();
    if (comment.Commenter)
        message.DisplayName = comment.Commenter->DisplayName;
    // A comment without a body still yields a message with its time and, if known, its name.
    if (!comment.Message)
        return message;
    napis::Models::Message& body = *comment.Message;
    message.Content = body.Body;
    message.Color = body.UserColor;
    if (!body.UserBadges.isEmpty()) {
        const IRCHelper::ParseSources sources{twitch_badges, _globlaBadges, nullptr};
        QList<std::shared_ptr<Badges::v1::Badge>> badges;
        for (const napis::Models::UserBadge& worn : body.UserBadges) {
            // Badges that the lookup does not find are left out.
            if (auto badge = IRCHelper::FindBadge(worn.Id, worn.Version, sources))
                badges.append(std::move(badge));
        }
        body.Badges = badges;
        message.Badges = std::move(badges);
    }
    // Places are counted in code points, as in live chat.
    const CodePointPositions positions(message.Content);
    for (const napis::Models::EmoticonElement& element : body.Emoticons) {
        // A place beyond what a text position can hold is no place in the text.
        constexpr qint64 kMax = std::numeric_limits<qint32>::max();
        constexpr qint64 kMin = std::numeric_limits<qint32>::min();
        // Checked before the casts below, which would wrap: 4294967296 would turn into place 0.
        if (element.Begin < kMin || element.Begin > kMax || element.End < kMin || element.End > kMax)
            continue;
        // Each element becomes an entry of its own with a single range, even if the same id occurs
        // several times.
        Data::ChatEmoticon emote;
        emote.Id = element.Id;
        emote.Type = Data::EmoticaionServer::Twitch;
        emote.Indexes.append({positions.First(static_cast<qint32>(element.Begin)), positions.Last(static_cast<qint32>(element.End))});
        message.Emoticons->append(std::move(emote));
    }
    return message;
}

} // namespace CorvaneApi::LiveChat
