#pragma once

#include "Badges/BadgesResponse.h"
#include "Data/ChatMessage.h"
#include "Emotes/BttvEmotesRes.h"
#include "Emotes/FfzChanelEmoteRes.h"
#include "Emotes/FfzEmoteRes.h"
#include "GplData/Models/VideoNode.h"
#include "LiveChat/ChatEvent.h"
#include "LiveChat/EmoteScanner.h"
#include "PlaybackSession.h"
#include "napis/Models/Comment.h"
#include "napis/Models/VideoReCommentsResponses.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace CorvaneApi::LiveChat {

// The chat of a recorded video, replayed in step with its playback. The video's comments are
// fetched page by page and kept pending; whenever the followed playback session reports a new
// position, every pending comment at or before it is raised once through MsgReceived as a
// ChatMessage, in offset order. When the position comes within 5 s of the last pending comment
// the next page is fetched; after a seek the pending comments are dropped and the page at the
// new position replaces them. A page that fails is asked for again once playback has moved on
// by a second, so a passing network failure does not end the replay.
//
// Everything runs on the thread the manager lives on (the session's signals are delivered
// there); messages are raised there too, in order. Failures never reach the owner.
class ReChatManager : public QObject {
    Q_OBJECT
public:
    explicit ReChatManager(QString clientId, QObject* parent = nullptr);
    ~ReChatManager() override;

    // While false, the session's position and seek news are ignored.
    bool IsActive = false;

    // Follows `player`'s playback session from now on. Handing over another player than the one
    // followed stops following that one and closes it; the same player again changes nothing.
    void MediaPlayer(Platform::PlaybackSession* player);

    // Starts the replay of `video` with the global and the channel's badge sets: the pending
    // comments become the first page of the video's comments, then "Welcome!" is raised. When
    // the page cannot be had, the replay stays empty and asks again once playback has moved on.
    QCoro::Task<> LoadData(GplData::Models::VideoNode video, std::shared_ptr<Badges::v1::BadgesResponse> globlaBadges,
                           std::shared_ptr<Badges::v1::BadgesResponse> twitchBadges);

    // Keeps the emote replies of the two independent emote services; messages raised from now on
    // are scanned for their emotes.
    void LoadEmotes(std::shared_ptr<Emotes::BttvEmotesRes> channelBttvEmotes,
                    std::shared_ptr<Emotes::BttvEmotesRes> globalBttvEmotes,
                    std::shared_ptr<Emotes::FfzChanelEmoteRes> channelFfzEmotes,
                    std::shared_ptr<Emotes::FfzEmoteRes> GlobalFfzEmotes);

    // Posts `txt`, trimmed, as a comment of the video at the current playback position and
    // raises the comment the service made of it at once. Blank text, no video or no player:
    // nothing happens; a failed post raises nothing.
    QCoro::Task<> SendMsg(QString txt);

    // Drops the pending comments and whatever is under way for them.
    void Reset();

signals:
    // A replayed or sent comment as a ChatMessage, or the text "Welcome!" after a load.
    void MsgReceived(const CorvaneApi::LiveChat::ChatEvent& event);

    // A seek of the followed player has completed; raised before the pending comments go.
    void SeekRequested();

private:
    enum class PageUse { Replace, Append };

    void OnPositionChanged();
    void OnSeekCompleted();
    void EmitDue(qint64 positionMs);
    void LoadAhead(double positionSeconds, qint64 positionMs);
    QCoro::Task<> FetchPage(PageUse use, double offsetSeconds, std::optional<QString> cursor, qint64 atMs);
    void TakePage(PageUse use, napis::Models::VideoReCommentsResponses page);
    QCoro::Task<> DrainEmits();
    void StartNewList();
    bool HasListeners() const;
    Data::ChatMessage ToChatMessage(napis::Models::Comment comment) const;

    QList<napis::Models::Comment> _cmts;
    std::optional<GplData::Models::VideoNode> _video;
    QPointer<Platform::PlaybackSession> _mediaPlayer;
    std::optional<QString> _cursor;
    std::shared_ptr<const Badges::v1::BadgesResponse> _globlaBadges;
    std::shared_ptr<Emotes::BttvEmotesRes> _channelBttvEmotes;
    std::shared_ptr<Emotes::BttvEmotesRes> _globalBttvEmotes;
    std::shared_ptr<Emotes::FfzChanelEmoteRes> _channelFfzEmotes;
    std::shared_ptr<Emotes::FfzEmoteRes> _globalFfzEmotes;
    // The lookup lists of the two emote services, shared with the scans under way.
    std::shared_ptr<const EmoteScanner> _emotes;
    std::shared_ptr<const Badges::v1::BadgesResponse> twitch_badges;
    bool _loadMoreBusy = false;
    QString _clientId;

    // Bumped whenever the pending list starts over, so replies and scans of earlier requests
    // are dropped.
    quint64 generation_ = 0;
    // The page at the position is still wanted (the first page or a seek's page failed).
    bool refetchNeeded_ = false;
    // Where the last failed fetch was made; the next try waits until playback moves on.
    std::optional<qint64> failedAtMs_;
    bool welcomeDue_ = false;
    // Due messages waiting for their emote scan, one batch per position report.
    QList<QList<Data::ChatMessage>> emitQueue_;
    bool emitting_ = false;
};

} // namespace CorvaneApi::LiveChat
