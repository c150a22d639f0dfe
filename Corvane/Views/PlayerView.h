#pragma once

#include "Page.h"

#include "GplData/Models/StreamNode.h"
#include "GplData/Models/UserNode.h"
#include "GplData/Models/VideoNode.h"
#include "napis/Models/Claim.h"
#include "napis/Models/PubSubMsg.h"

#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QToolButton;

namespace CorvaneApi::napis {
class PubSub;
}

namespace Corvane {

class ChannelPanelsUC;
class LiveChat;
class PlayerUC;

// What the player page is opened on: a channel's live stream, or one of its recorded videos.
struct PlayerViewParameter {
    QString Login;
    bool IsLive = true;
    std::optional<QString> VideoId; // only for a recorded video (IsLive false)
};

// Where the single player shows: in full on the player page, as the mini player over another
// page, or nowhere.
enum class PlayerVisibilityStates { Maximized = 0, Minmized = 1, Closed = 2 };

// The static events of the player page.
class PlayerViewEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void TheaterModeChanged(bool on);
};

// The player page: a channel's header (name, badges, follow, share, theater and chat buttons),
// the stream's or video's title, category and counts, the channel's panels, a drops notice, the
// place of the chat panel, and the application's single player (MainPage::Player) laid over its
// player area. The page keeps a publish-subscribe connection of its own for the shown channel's
// viewer count, title and category changes and the viewer's channel points. The frame keeps the
// page, so leaving it shrinks the player into the mini player and arriving with no parameter
// shows the same channel again.
class PlayerView : public Platform::Page {
    Q_OBJECT
public:
    using UserNode = CorvaneApi::GplData::Models::UserNode;
    using StreamNode = CorvaneApi::GplData::Models::StreamNode;
    using VideoNode = CorvaneApi::GplData::Models::VideoNode;

    PlayerView();
    ~PlayerView() override;

    static inline PlayerVisibilityStates PlayerState = PlayerVisibilityStates::Closed;
    // The player page that exists, if any.
    static inline QPointer<PlayerView> Self;
    // The container of the chat panel (filled by the chat panel).
    static inline QPointer<QFrame> ChatBorder;
    static PlayerViewEvents& Events();

    // The mini player's size and its distance from the content frame's left and bottom edges.
    static constexpr int MiniWidth = 320;
    static constexpr int MiniHeight = 180;
    static constexpr int MiniMargin = 12;

    // Lays the player out as the mini player at the bottom left of the content frame; unless
    // `temp`, the player's state becomes Minmized first.
    void Minimize(bool temp);
    // Lays the player out in full over this page's player area.
    QCoro::Task<> Maximize(bool reload);
    // The mini player was closed: the player stays hidden until it is maximized again.
    void Close();

    // Loads the channel of the parameter and plays its live stream or the video. A load for the
    // channel shown reuses its details; a live load of the stream that plays keeps it playing
    // unless `refreshLive`. A later load wins over an earlier one still on its way; a failed load
    // leaves the page as it was and able to load again.
    QCoro::Task<> LoadData(QVariant parameter, bool refreshLive);

    const PlayerViewParameter& Parameter() const { return _parameter; }
    const std::shared_ptr<UserNode>& Channel() const { return _channel; }
    const std::shared_ptr<StreamNode>& Stream() const { return _stream; }
    const std::shared_ptr<StreamNode>& Host() const { return _host; }
    const std::shared_ptr<VideoNode>& Video() const { return _video; }
    bool IsLive() const;
    // The full topic names the page listens to now.
    QStringList ListenedTopics() const;
    // The link a share hands out; empty when nothing is shown.
    QString ShareLink() const;

signals:
    // The viewer's channel points in the shown channel: the new balance and the gain.
    void PointsEarned(qint64 balance, qint64 gain);
    // A bonus of the shown channel can be claimed.
    void ClaimAvailable(const CorvaneApi::napis::Models::Claim& claim);

protected:
    void OnNavigatedTo(const Platform::NavigationEventArgs& e) override;
    void OnNavigatingFrom(Platform::NavigatingCancelEventArgs& e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildHeader();
    QWidget* BuildPlayingGrid();
    QCoro::Task<> LoadChannel(quint64 generation, QString login);
    void ShowDrops(const UserNode& drops);
    QCoro::Task<> LoadChannelPubsub();
    QCoro::Task<> UnlistenOldChannel();
    QCoro::Task<> Authentication_AuthChanged(bool authed);
    void PubSub_MsgReceived(const CorvaneApi::napis::Models::PubSubMsg& msg);
    void HandleMessage(const CorvaneApi::napis::Models::PubSubMsg& msg);
    void UpdateBindings();
    // The profile picture, offline image, box art and host's picture, as far as they arrived.
    void ShowPictures();
    void LayOutMaximized();
    QCoro::Task<> FollowBtn_Click(bool follow);
    // The follow button as the service has it for the shown channel, asked anew.
    QCoro::Task<> RefreshFollowed();
    void ShowFollowed(bool followed);
    void ShareBtn_Click();
    QCoro::Task<> RefreshHelper_RefreshRequested();
    void PlayerView_TheaterModeChanged(bool on);
    void PCTheaterModeChanged(bool on);
    void PlaybackControls_PiPModeChanged(bool on);
    QCoro::Task<> _player_MinutesWatched(int minutes);

    PlayerViewParameter _parameter;
    QString _channelName;
    std::shared_ptr<UserNode> _channel;
    QPointer<CorvaneApi::napis::PubSub> _pubSub;
    bool _pubSubReady = false;
    std::shared_ptr<VideoNode> _video;
    std::shared_ptr<StreamNode> _host;
    bool _showHosting = false;
    bool _isPip = false;
    std::shared_ptr<StreamNode> _stream;
    bool _inited = false;
    QPointer<PlayerUC> _player;
    QString _playSessionId;
    // The analytics collector's address, fetched with every new channel.
    std::optional<QString> _spadeUrl;
    QString _dropsLink;
    // Bumped by every load: an earlier load that comes back later stops.
    quint64 _loadGeneration = 0;
    // The ids whose topics the page listens to.
    QString _listenedChannelId;
    QString _listenedUserId;

    QWidget* _header = nullptr;
    QToolButton* _channelBtn = nullptr;
    QLabel* _partnerBadge = nullptr;
    QLabel* _liveBadge = nullptr;
    QToolButton* _followBtn = nullptr;
    QLabel* _followNoteTB = nullptr;
    QToolButton* _theaterModetBtn = nullptr;
    QToolButton* _hideChatBtn = nullptr;
    QWidget* _playingGrid = nullptr;
    QWidget* _playerPlaceholder = nullptr;
    QLabel* _titleTB = nullptr;
    QLabel* _gameTB = nullptr;
    QLabel* _viewersTB = nullptr;
    QLabel* _viewsTB = nullptr;
    QWidget* _hosting = nullptr;
    QLabel* _hostingTB = nullptr;
    QLabel* _dropTB = nullptr;
    QToolButton* _accLink = nullptr;
    ChannelPanelsUC* _playInfoGV = nullptr;
    QLabel* _profileImg = nullptr;
    QLabel* _offlineImg = nullptr;
    QLabel* _gameLogoImg = nullptr;
    QLabel* _hostImg = nullptr;
    QLabel* _shareTB = nullptr;
    QUrl _gameLogo;
    QWidget* _sideGrid = nullptr;
    QFrame* _chatB = nullptr;
    LiveChat* _chatUC = nullptr;
};

} // namespace Corvane

Q_DECLARE_METATYPE(Corvane::PlayerViewParameter)
