/*
 * Drives libmpv through its client API and turns its events into playback state and signals.
 * SetSource raises a generation number that Open, Load and the command replies carry, so late work
 * for an earlier source is dropped. libmpv's wakeup callback posts Drain to the object's thread;
 * Drain passes events to HandleEvent, whose handlers update the flags from which UpdateState
 * derives the state. Slots may change the source or destroy the player, so code that goes on after
 * a signal watches a QPointer. A core that was handed a file is retired at the next source change
 * and replaced by a spare made in the background.
 */
#include "MediaPlayer.h"

#include "AdaptiveMediaSource.h"
#include "HlsPlaylistSummary.h"
#include "PlaylistDownload.h"
#include "RedactedAddress.h"

#include <QMetaObject>
#include <QPointer>

#include <mpv/client.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace Platform {
namespace {

// Reply ids of asynchronous commands: the source generation they belong to, and their kind.
enum ReplyKind : quint64 { IgnoredReply = 0, LoadReply = 1, SeekReply = 2 };
// Leaves values 0 to 15 for the kind and the upper 60 bits for the generation.
constexpr int ReplyKindBits = 4;

// Packs both parts into the one integer libmpv hands back with a reply: generation 3 with
// SeekReply gives (3 << 4) | 2 = 50.
quint64 ReplyId(quint64 generation, ReplyKind kind)
{
    return (generation << ReplyKindBits) | kind;
}

// Ids of the observed properties.
enum Observed : quint64 {
    // These ids return in property change events, not in command replies, so they may share values
    // with reply ids.
    ObservedTimePos = 1,
    ObservedDuration,
    ObservedPause,
    ObservedPausedForCache,
    ObservedSeeking,
    ObservedCoreIdle,
    ObservedIdleActive,
    ObservedEofReached,
    ObservedSpeed,
    ObservedVolume,
    ObservedMute,
    ObservedCacheState,
};

// The format is the one asked for. libmpv may report another when the property has no value, so
// readers check it before touching the data.
struct ObservedProperty {
    Observed id;
    const char* name;
    mpv_format format;
};

constexpr ObservedProperty ObservedProperties[] = {
    {ObservedTimePos, "time-pos", MPV_FORMAT_DOUBLE},
    {ObservedDuration, "duration", MPV_FORMAT_DOUBLE},
    {ObservedPause, "pause", MPV_FORMAT_FLAG},
    {ObservedPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG},
    {ObservedSeeking, "seeking", MPV_FORMAT_FLAG},
    {ObservedCoreIdle, "core-idle", MPV_FORMAT_FLAG},
    {ObservedIdleActive, "idle-active", MPV_FORMAT_FLAG},
    {ObservedEofReached, "eof-reached", MPV_FORMAT_FLAG},
    {ObservedSpeed, "speed", MPV_FORMAT_DOUBLE},
    {ObservedVolume, "volume", MPV_FORMAT_DOUBLE},
    {ObservedMute, "mute", MPV_FORMAT_FLAG},
    {ObservedCacheState, "demuxer-cache-state", MPV_FORMAT_NODE},
};

// The static is built on first use, so the defaults can be set before any player exists, whatever
// the initialisation order.
MediaPlayerOutputs& DefaultOutputsSlot()
{
    static MediaPlayerOutputs outputs;
    return outputs;
}

// An unavailable property counts as false. The format is tested first because the data is an int
// for a flag alone.
bool FlagValue(const mpv_event_property& property)
{
    return property.format == MPV_FORMAT_FLAG && *static_cast<int*>(property.data) != 0;
}

// Empty when the property has no value, so a caller can tell that from 0: the duration then falls
// back to 0, while position and rate keep what they had.
std::optional<double> DoubleValue(const mpv_event_property& property)
{
    if (property.format != MPV_FORMAT_DOUBLE)
        return std::nullopt;
    return *static_cast<double*>(property.data);
}

// Returns a pointer into the node's own storage, valid no longer than the event it came from. Null
// stands for both "not a map" and "no such key", and NodeNumber accepts it, so the two calls can
// be chained.
const mpv_node* MapMember(const mpv_node& map, const char* key)
{
    if (map.format != MPV_FORMAT_NODE_MAP || !map.u.list)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i)
        if (std::strcmp(map.u.list->keys[i], key) == 0)
            return &map.u.list->values[i];
    return nullptr;
}

// Takes integers too, because the same helper reads whole playlist entry ids and fractional range
// bounds.
std::optional<double> NodeNumber(const mpv_node* node)
{
    if (!node)
        return std::nullopt;
    if (node->format == MPV_FORMAT_DOUBLE)
        return node->u.double_;
    if (node->format == MPV_FORMAT_INT64)
        return static_cast<double>(node->u.int64);
    return std::nullopt;
}

// "seekable-ranges" of the demuxer cache state: [{start, end}, ...].
QList<MediaTimeRange> SeekableRangesOf(const mpv_event_property& property)
{
    QList<MediaTimeRange> ranges;
    if (property.format != MPV_FORMAT_NODE)
        return ranges;
    const mpv_node* list = MapMember(*static_cast<mpv_node*>(property.data), "seekable-ranges");
    if (!list || list->format != MPV_FORMAT_NODE_ARRAY || !list->u.list)
        return ranges;
    for (int i = 0; i < list->u.list->num; ++i) {
        const mpv_node& range = list->u.list->values[i];
        const auto start = NodeNumber(MapMember(range, "start"));
        const auto end = NodeNumber(MapMember(range, "end"));
        // A range that lacks either bound is left out rather than given a made-up one.
        if (start && end)
            ranges.append({std::chrono::duration<double>(*start), std::chrono::duration<double>(*end)});
    }
    return ranges;
}

// The observed flags that go straight into the playback state.
struct StateFlag {
    Observed id;
    bool MpvPlaybackFlags::*flag;
};

// eof-reached is not listed: it also depends on loaded_ and raises MediaEnded, so HandleProperty
// treats it separately.
constexpr StateFlag StateFlags[] = {
    {ObservedPause, &MpvPlaybackFlags::pause},
    {ObservedPausedForCache, &MpvPlaybackFlags::pausedForCache},
    {ObservedSeeking, &MpvPlaybackFlags::seeking},
    {ObservedCoreIdle, &MpvPlaybackFlags::coreIdle},
    {ObservedIdleActive, &MpvPlaybackFlags::idleActive},
};

QString FailureText(const QUrl& uri, const QString& reason)
{
    return QStringLiteral("Cannot play %1: %2").arg(RedactedAddress(uri), reason);
}

// Volume goes out multiplied by 100 and comes back divided by 100, which can alter the last bits.
// The tolerance keeps that round trip from counting as a change.
bool Differs(double a, double b)
{
    return std::abs(a - b) > 1e-9;
}

// Takes a reported value that differs from the one kept; true when it did.
template <typename Number>
bool Adopt(Number& kept, std::optional<double> reported)
{
    // Works for a plain double and for the atomic position alike, through conversion and
    // assignment. An empty report leaves the kept value alone.
    if (!reported || !Differs(*reported, kept))
        return false;
    kept = *reported;
    return true;
}

} // namespace

MediaPlayer::MediaPlayer(QObject* parent) : MediaPlayer(DefaultOutputs(), parent) {}

MediaPlayer::MediaPlayer(MediaPlayerOutputs outputs, QObject* parent)
    : PlaybackSession(parent), outputs_(std::move(outputs))
{
    Attach(CreateMpvCore(outputs_));
}

MediaPlayer::~MediaPlayer()
{
    emit Terminating();
    if (handle_) {
        // Cleared first, so that libmpv no longer calls into this object while the core goes down.
        mpv_set_wakeup_callback(handle_, nullptr, nullptr);
        mpv_terminate_destroy(handle_);
        handle_ = nullptr;
    }
    // get() waits for a spare still being made, so it is not leaked. The retiring cores need no
    // code here: futures of std::async wait in their own destructors.
    if (spare_.valid())
        if (mpv_handle* spare = spare_.get())
            mpv_terminate_destroy(spare);
}

void MediaPlayer::SetDefaultOutputs(MediaPlayerOutputs outputs)
{
    DefaultOutputsSlot() = std::move(outputs);
}

MediaPlayerOutputs MediaPlayer::DefaultOutputs()
{
    return DefaultOutputsSlot();
}

void MediaPlayer::Attach(mpv_handle* core)
{
    handle_ = core;
    if (!handle_)
        return;
    // Observing also makes libmpv send each property's current value once, which fills in the
    // flags of a new core.
    for (const ObservedProperty& property : ObservedProperties)
        mpv_observe_property(handle_, property.id, property.name, property.format);
    // Called on libmpv's threads: it only posts one drain to this object's thread.
    mpv_set_wakeup_callback(
        handle_,
        [](void* context) {
            auto* self = static_cast<MediaPlayer*>(context);
            // Collapses a burst of wakeups: the first one finds false and posts, and the others
            // find true and do nothing until Drain clears the flag.
            if (!self->drainPosted_.exchange(true))
                QMetaObject::invokeMethod(self, &MediaPlayer::Drain, Qt::QueuedConnection);
        },
        this);
}

// libmpv opens the next file only once the demuxers of the last one have stopped, and a live
// HLS reader stops only between its waits for the next playlist (up to a tenth of a second).
// A fresh core opens at once; the old one shuts down on a thread of its own.
void MediaPlayer::RetireCore()
{
    emit CoreRetiring();
    mpv_set_wakeup_callback(handle_, nullptr, nullptr);
    // From here until Attach the player has no core, and methods that test handle_ leave libmpv
    // alone.
    mpv_handle* old = std::exchange(handle_, nullptr);
    // Drops the shutdowns that have finished. Those still running must be kept, since destroying
    // their futures would block this thread until they end.
    std::erase_if(retiring_, [](const std::future<void>& shutdown) {
        return shutdown.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    retiring_.push_back(std::async(std::launch::async, [old] { mpv_terminate_destroy(old); }));
    coreUsed_ = false;
    flags_ = MpvPlaybackFlags{};
    // get() waits if the spare is still being made and leaves the future invalid, which lets
    // PrepareSpareCore start another. Without a usable spare, a core is made here on the spot.
    mpv_handle* fresh = spare_.valid() ? spare_.get() : nullptr;
    if (!fresh)
        fresh = CreateMpvCore(outputs_);
    // handle_ stays null, so the Load that follows reports the missing engine through MediaFailed.
    if (!fresh)
        return;
    // What the viewer set stays as it was. It is set before the properties are observed, so
    // the new core's own defaults are never reported as a change.
    double volume = volume_ * 100.0;
    int mute = muted_ ? 1 : 0;
    double speed = rate_;
    mpv_set_property(fresh, "volume", MPV_FORMAT_DOUBLE, &volume);
    mpv_set_property(fresh, "mute", MPV_FORMAT_FLAG, &mute);
    mpv_set_property(fresh, "speed", MPV_FORMAT_DOUBLE, &speed);
    Attach(fresh);
    emit CoreReady();
}

// The future stays valid from launch until RetireCore takes its result, so there is at most one
// spare. The outputs are copied into the task, which therefore never touches the player from its
// thread.
void MediaPlayer::PrepareSpareCore()
{
    if (!spare_.valid())
        spare_ = std::async(std::launch::async, [outputs = outputs_] { return CreateMpvCore(outputs); });
}

void MediaPlayer::SetSource(std::shared_ptr<MediaPlaybackItem> item)
{
    // Raised before anything else, so replies, downloads and queued failures of the old source
    // stop matching at once.
    ++generation_;
    // A core that was never handed a file has nothing to shut down and is used as it is.
    if (coreUsed_ && handle_)
        RetireCore();
    source_ = std::move(item);
    // Provisional: Load replaces it with the address really handed to libmpv, which differs for an
    // adaptive source.
    openedUri_ = source_ ? source_->Source().Uri() : QUrl();
    // With 0, file events match nothing until the loadfile reply names the new entry, so late
    // events of the old file cannot pass for the new one's.
    wantedEntry_ = 0;
    loaded_ = false;
    endedRaised_ = false;
    eofReached_ = false;
    seekPending_ = false;
    flags_.opening = source_ != nullptr;
    flags_.eofReached = false;
    position_ = 0.0;
    if (Differs(duration_, 0)) {
        duration_ = 0;
        emit NaturalDurationChanged();
    }
    UpdateSeekableRanges({});
    QPointer<MediaPlayer> self(this);
    UpdateState();
    if (!self)
        return;
    emit SourceChanged();
    if (self && source_)
        Open(generation_, source_);
}

// A coroutine that runs at once up to its first wait. A source that needs no playlist download
// never waits, so its Load runs before SetSource returns. The item is taken by value to keep the
// source alive across the wait.
QCoro::Task<> MediaPlayer::Open(quint64 generation, std::shared_ptr<MediaPlaybackItem> item)
{
    QPointer<MediaPlayer> self(this);
    const MediaSource& source = item->Source();
    LoadPlan plan{source.Uri(), std::nullopt};
    if (const std::shared_ptr<AdaptiveMediaSource>& adaptive = source.AdaptiveSource()) {
        plan.uri = adaptive->PlaybackUri();
        plan.hls = true;
        std::optional<double> targetDuration = adaptive->KnownTargetDuration();
        if (adaptive->NeedsTargetDuration() && !targetDuration) {
            const PlaylistDownload variant = co_await PlaylistDownload::Get(plan.uri);
            // During the wait the player may have been destroyed or given another source. self is
            // tested first because the generation lives in the player.
            if (!self || self->generation_ != generation)
                co_return;
            // A failed download does not stop the opening: the duration stays empty and
            // LiveStartIndex decides without it.
            if (variant.ok)
                targetDuration = HlsPlaylistSummary::Parse(variant.text, variant.finalUri).targetDuration;
        }
        plan.liveStartIndex = adaptive->LiveStartIndex(targetDuration);
    }
    self->Load(generation, plan);
}

// Queues the file in libmpv or reports why it cannot. Failures go through FailLater because this
// may run inside SetSource, whose caller should get MediaFailed after the call and not during it.
void MediaPlayer::Load(quint64 generation, const LoadPlan& plan)
{
    openedUri_ = plan.uri;
    if (!handle_) {
        FailLater(generation, FailureText(plan.uri, QStringLiteral("the media engine is not available")));
        return;
    }
    if (!plan.uri.isValid() || plan.uri.isEmpty()) {
        FailLater(generation, FailureText(plan.uri, QStringLiteral("not a valid address")));
        return;
    }
    // A new source plays at once, whatever the previous one was left at.
    SetFlag("pause", false);
    // Set by hand as well, since libmpv's own report of the change arrives later.
    flags_.pause = false;
    // From now on the next source change retires this core.
    coreUsed_ = true;

    // Seeking inside the buffered part of a live stream needs force-seekable.
    QByteArray options = "force-seekable=yes";
    if (plan.hls)
        options += ",demuxer-lavf-format=hls";
    // The -add form appends one demuxer option and leaves others in place. For an HLS source and
    // an index of -3 the whole string is
    // "force-seekable=yes,demuxer-lavf-format=hls,demuxer-lavf-o-add=live_start_index=-3".
    if (plan.liveStartIndex)
        options += ",demuxer-lavf-o-add=live_start_index=" + QByteArray::number(*plan.liveStartIndex);
    // Kept in a named variable because values[] points into its buffer until the command has been
    // issued.
    const QByteArray url = plan.uri.toString(QUrl::FullyEncoded).toUtf8();

    // Named arguments, so the call does not depend on the position of "options" (later
    // libmpv versions put another argument before it).
    const char* keys[] = {"name", "url", "flags", "options"};
    const char* values[] = {"loadfile", url.constData(), "replace", options.constData()};
    mpv_node nodes[4];
    for (int i = 0; i < 4; ++i) {
        nodes[i].format = MPV_FORMAT_STRING;
        nodes[i].u.string = const_cast<char*>(values[i]);
    }
    // The list, nodes and strings all live in this stack frame, which is enough because libmpv
    // copies an asynchronous command before the call returns.
    mpv_node_list list{4, nodes, const_cast<char**>(keys)};
    mpv_node command;
    command.format = MPV_FORMAT_NODE_MAP;
    command.u.list = &list;
    // A negative result means the command was never queued and no reply will follow, so the
    // failure is raised here. Later failures arrive in HandleReply or HandleEndFile.
    const int result = mpv_command_node_async(handle_, ReplyId(generation, LoadReply), &command);
    if (result < 0)
        FailLater(generation, FailureText(plan.uri, QString::fromUtf8(mpv_error_string(result))));
}

// Queued with the player as context, so Qt drops the call if the player is destroyed first.
void MediaPlayer::FailLater(quint64 generation, const QString& message)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation, message] {
            // Checked when the call runs, not when it is posted: another source may have been set
            // in between, and it must not receive this failure.
            if (generation != generation_)
                return;
            flags_.opening = false;
            // Set by hand, because a failure before any file started may bring no idle report from
            // libmpv.
            flags_.idleActive = true;
            QPointer<MediaPlayer> self(this);
            UpdateState();
            if (self)
                emit MediaFailed(message);
        },
        Qt::QueuedConnection);
}

void MediaPlayer::Play()
{
    if (!source_ || !handle_)
        return;
    // At the end, unpausing alone would have nothing left to play, so the rewind is sent first. It
    // carries no reply id, so it does not count as a pending seek and raises no SeekCompleted.
    if (eofReached_)
        Command({"seek", "0", "absolute"});
    SetFlag("pause", false);
}

void MediaPlayer::Pause()
{
    // The flag and the state follow when libmpv reports the change, not here.
    if (source_ && handle_)
        SetFlag("pause", true);
}

void MediaPlayer::Stop()
{
    SetSource(nullptr);
}

void MediaPlayer::Close()
{
    Stop();
}

void MediaPlayer::SetVolume(double volume)
{
    volume = std::clamp(volume, 0.0, 1.0);
    if (handle_)
        SetDouble("volume", volume * 100.0);
    // Kept at once, so when libmpv reports the same volume back, Adopt sees no difference and the
    // signal is not raised twice.
    if (Differs(volume, volume_)) {
        volume_ = volume;
        emit VolumeChanged();
    }
}

void MediaPlayer::SetIsMuted(bool muted)
{
    if (handle_)
        SetFlag("mute", muted);
    if (muted != muted_) {
        muted_ = muted;
        emit IsMutedChanged();
    }
}

// Ignored until the file is loaded. Position() gives the target at once, and seekPending_ holds
// back time-pos reports, which could still show the old place, until playback restarts or the seek
// fails.
void MediaPlayer::SetPosition(Seconds position)
{
    if (!loaded_ || !handle_)
        return;
    const double seconds = std::max(0.0, position.count());
    seekPending_ = true;
    position_ = seconds;
    // Milliseconds are kept and the decimal sign is a point in every locale: 12.34567 becomes
    // "12.346".
    const QByteArray target = QByteArray::number(seconds, 'f', 3);
    Command({"seek", target.constData(), "absolute"}, ReplyId(generation_, SeekReply));
}

void MediaPlayer::SetPlaybackRate(double rate)
{
    // A rate of 0 becomes 0.01, not a standstill.
    rate = std::clamp(rate, 0.01, 100.0);
    if (handle_)
        SetDouble("speed", rate);
    if (Differs(rate, rate_)) {
        rate_ = rate;
        emit PlaybackRateChanged();
    }
}

void MediaPlayer::Drain()
{
    // Cleared before the queue is read: an event that arrives during the loop then posts another
    // Drain. Cleared afterwards, a wakeup just after the last read would be lost.
    drainPosted_ = false;
    QPointer<MediaPlayer> self(this);
    // Both are tested again each round, since a slot may have destroyed the player or replaced its
    // core.
    while (self && handle_) {
        // A timeout of 0 returns at once, with MPV_EVENT_NONE when the queue is empty.
        const mpv_event* event = mpv_wait_event(handle_, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        HandleEvent(*event);
    }
}

// A handler may raise signals whose slots run a nested event loop, which drains further
// events and frees this one: each handler reads what it needs from the event first.
void MediaPlayer::HandleEvent(const mpv_event& event)
{
    switch (event.event_id) {
    case MPV_EVENT_COMMAND_REPLY:
        HandleReply(event);
        break;
    case MPV_EVENT_START_FILE:
        // Remembered because the file-loaded event that follows carries no entry id of its own.
        startedEntry_ = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_FILE_LOADED:
        if (wantedEntry_ != 0 && startedEntry_ == wantedEntry_) {
            // Opens the gate for position, duration and range reports. The duration is read
            // directly next, so slots of MediaOpened already see it.
            loaded_ = true;
            flags_.opening = false;
            QPointer<MediaPlayer> self(this);
            ReadDuration();
            if (self)
                UpdateState();
            if (self)
                emit MediaOpened();
        }
        break;
    case MPV_EVENT_END_FILE:
        HandleEndFile(event);
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        // libmpv also sends this when a file first starts playing; without a pending seek it means
        // nothing here.
        if (seekPending_) {
            seekPending_ = false;
            // Replaces the requested target with the place the seek really reached.
            ReadPosition();
            QPointer<MediaPlayer> self(this);
            emit PositionChanged();
            if (self)
                emit SeekCompleted();
        }
        break;
    case MPV_EVENT_PROPERTY_CHANGE:
        HandleProperty(event);
        break;
    default:
        break;
    }
}

void MediaPlayer::HandleReply(const mpv_event& event)
{
    // Undoes ReplyId: 50 >> 4 gives generation 3, and 50 & 15 gives kind 2, a seek.
    const quint64 generation = event.reply_userdata >> ReplyKindBits;
    const quint64 kind = event.reply_userdata & ((1u << ReplyKindBits) - 1);
    if (kind == IgnoredReply || generation != generation_)
        return;
    if (kind == SeekReply) {
        // Lets time-pos reports through again. On success the flag stays set until playback
        // restarts, which is what raises SeekCompleted.
        if (event.error < 0)
            seekPending_ = false;
        return;
    }
    if (event.error < 0) {
        FailLater(generation, FailureText(openedUri_, QString::fromUtf8(mpv_error_string(event.error))));
        return;
    }
    const auto* reply = static_cast<const mpv_event_command*>(event.data);
    // From here on, file events can be matched to the current source.
    if (const auto entry = NodeNumber(MapMember(reply->result, "playlist_entry_id")))
        wantedEntry_ = static_cast<qint64>(*entry);
}

void MediaPlayer::HandleEndFile(const mpv_event& event)
{
    const auto* end = static_cast<const mpv_event_end_file*>(event.data);
    // Ends of other entries, such as a file that was replaced, must not touch the current source.
    if (wantedEntry_ == 0 || end->playlist_entry_id != wantedEntry_)
        return;
    switch (end->reason) {
    // If entry 1 expands into entries 2 and 3, wantedEntry_ becomes 2 and the load goes on under
    // that id.
    case MPV_END_FILE_REASON_REDIRECT:
        // The address was a playlist that libmpv expanded; its first entry plays instead.
        if (end->playlist_insert_num_entries > 0)
            wantedEntry_ = end->playlist_insert_id;
        break;
    case MPV_END_FILE_REASON_ERROR: {
        // Built before any signal, while the event and openedUri_ still belong to this failure.
        const QString message = FailureText(openedUri_, QString::fromUtf8(mpv_error_string(end->error)));
        loaded_ = false;
        flags_.opening = false;
        flags_.idleActive = true;
        QPointer<MediaPlayer> self(this);
        UpdateState();
        if (self)
            emit MediaFailed(message);
        break;
    }
    case MPV_END_FILE_REASON_EOF:
        // keep-open holds the media at its end, so this comes only when libmpv could not.
        loaded_ = false;
        // Shared with the eof-reached handler, so one end of the media raises one MediaEnded
        // whichever report comes first.
        if (!endedRaised_) {
            endedRaised_ = true;
            emit MediaEnded();
        }
        break;
    default:
        break;
    }
}

void MediaPlayer::HandleProperty(const mpv_event& event)
{
    const auto& property = *static_cast<const mpv_event_property*>(event.data);
    for (const StateFlag& entry : StateFlags) {
        if (entry.id == event.reply_userdata) {
            flags_.*entry.flag = FlagValue(property);
            UpdateState();
            return;
        }
    }
    switch (event.reply_userdata) {
    // Until the new source is loaded, position, length and ranges still describe the old one.
    case ObservedTimePos:
        // The guards stand before Adopt because it stores the value: a held-back report must not
        // change position_ either.
        if (const auto seconds = DoubleValue(property); loaded_ && !seekPending_ && Adopt(position_, seconds))
            emit PositionChanged();
        break;
    case ObservedDuration:
        // A duration that libmpv no longer knows becomes 0 instead of keeping the old length.
        if (loaded_ && Adopt(duration_, DoubleValue(property).value_or(0.0)))
            emit NaturalDurationChanged();
        break;
    case ObservedEofReached: {
        QPointer<MediaPlayer> self(this);
        // The raw value is kept for Play, while the flag that feeds the state counts only for a
        // loaded file.
        eofReached_ = FlagValue(property);
        flags_.eofReached = loaded_ && eofReached_;
        UpdateState();
        if (!eofReached_) {
            // Leaving the end, by a seek or a replay, allows the next end to be announced again.
            endedRaised_ = false;
        } else if (self && loaded_ && !endedRaised_) {
            endedRaised_ = true;
            emit MediaEnded();
        }
        break;
    }
    case ObservedSpeed:
        if (Adopt(rate_, DoubleValue(property)))
            emit PlaybackRateChanged();
        break;
    case ObservedVolume:
        // libmpv counts in percent: a report of 35 is kept as 0.35.
        if (const auto percent = DoubleValue(property); percent && Adopt(volume_, *percent / 100.0))
            emit VolumeChanged();
        break;
    case ObservedMute:
        // The format is checked here as well, because FlagValue turns an unavailable property into
        // false, which would look like unmuting.
        if (property.format == MPV_FORMAT_FLAG && FlagValue(property) != muted_) {
            muted_ = FlagValue(property);
            emit IsMutedChanged();
        }
        break;
    case ObservedCacheState:
        if (loaded_)
            UpdateSeekableRanges(SeekableRangesOf(property));
        break;
    default:
        break;
    }
}

// Cheap to call after any flag change, as an unchanged result ends it. The new state is stored
// before the signal, so slots read it and a nested call does not announce it again.
void MediaPlayer::UpdateState()
{
    flags_.hasSource = source_ != nullptr;
    const MediaPlaybackState state = flags_.State();
    if (state == state_)
        return;
    state_ = state;
    // Made once playback runs, so making it does not hold the first frame up.
    if (state == MediaPlaybackState::Playing)
        PrepareSpareCore();
    emit PlaybackStateChanged();
}

void MediaPlayer::UpdateSeekableRanges(const QList<MediaTimeRange>& ranges)
{
    if (ranges == seekableRanges_)
        return;
    seekableRanges_ = ranges;
    emit SeekableRangesChanged();
}

// If libmpv has no position, the kept one stays, which after a seek is the target. Raising the
// signal is left to the caller.
void MediaPlayer::ReadPosition()
{
    double seconds = 0;
    if (handle_ && mpv_get_property(handle_, "time-pos", MPV_FORMAT_DOUBLE, &seconds) >= 0)
        position_ = seconds;
}

// Needs a live handle_, which its caller has because it is handling an event from that core.
void MediaPlayer::ReadDuration()
{
    double seconds = 0;
    if (mpv_get_property(handle_, "duration", MPV_FORMAT_DOUBLE, &seconds) >= 0 && Differs(seconds, duration_)) {
        duration_ = seconds;
        emit NaturalDurationChanged();
    }
}

// Callers check handle_ first. replyKind takes a whole id from ReplyId; the default 0 makes
// HandleReply ignore the answer, errors included.
void MediaPlayer::Command(std::initializer_list<const char*> arguments, quint64 replyKind)
{
    std::vector<const char*> list(arguments);
    // libmpv finds the end of the arguments by this null.
    list.push_back(nullptr);
    mpv_command_async(handle_, replyKind, list.data());
}

void MediaPlayer::SetFlag(const char* name, bool value)
{
    int flag = value ? 1 : 0;
    // Asynchronous, so the calling thread does not wait for the core. The value is copied during
    // the call, so the address of a local is enough.
    mpv_set_property_async(handle_, IgnoredReply, name, MPV_FORMAT_FLAG, &flag);
}

void MediaPlayer::SetDouble(const char* name, double value)
{
    mpv_set_property_async(handle_, IgnoredReply, name, MPV_FORMAT_DOUBLE, &value);
}

void MediaPlayer::VideoOutputReady()
{
    if (!handle_ || !loaded_)
        return;
    char* video = mpv_get_property_string(handle_, "vid");
    const bool off = video && std::strcmp(video, "no") == 0;
    // The string belongs to libmpv's allocator; mpv_free also accepts the null of a failed read.
    mpv_free(video);
    // A track the core has already selected is left alone; "auto" lets libmpv choose one again.
    if (off)
        mpv_set_property_string(handle_, "vid", "auto");
}

} // namespace Platform
