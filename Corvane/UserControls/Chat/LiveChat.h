#pragma once

#include "Badges/BadgesResponse.h"
#include "Data/ChatItemsModel.h"
#include "Emotes/BttvEmotesRes.h"
#include "Emotes/FfzChanelEmoteRes.h"
#include "Emotes/FfzEmoteRes.h"
#include "GplData/Models/UserNode.h"
#include "GplData/Models/VideoNode.h"
#include "LiveChat/ChatEvent.h"
#include "napis/Models/ChatProperties.h"
#include "napis/Models/Claim.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLayout;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QToolButton;

namespace CorvaneApi::LiveChat {
class LiveChatIRC;
class ReChatManager;
}

namespace Corvane {

class ChatListView;
class ChatSuggestBox;
class ChattersUC;
class CheersUC;
class CommunityVM;
class EmotesUC;
class LeaderboardUC;
class PointsUC;

// The chat beside the player: the live chat of a channel or the replayed chat of a recorded
// video, as one list of chat lines, user notices and notice texts, with moderation applied,
// the channel's rules and chat delay, and the send box with @-name completion, the name colour
// and the chat settings.
//
// Events of both chat clients are queued in the order they arrive and taken into the list in
// batches, one queued call per batch: moderation applies in order to the lines shown and to the
// batch, the list grows by one insertion and is trimmed at once (100 lines or more become 99),
// and only the lines that stay are made into list items. Every load starts a new generation;
// events of an earlier load and a slower earlier load are dropped, so two channels never mix.
class LiveChat : public QWidget {
    Q_OBJECT
public:
    using UserNode = CorvaneApi::GplData::Models::UserNode;
    using VideoNode = CorvaneApi::GplData::Models::VideoNode;
    using BadgesResponse = CorvaneApi::Badges::v1::BadgesResponse;

    explicit LiveChat(QWidget* parent = nullptr);
    ~LiveChat() override;

    // Loaded once per process by the first load that finds them missing.
    static inline std::shared_ptr<BadgesResponse> GlobalBadges;
    static inline std::shared_ptr<CorvaneApi::Emotes::BttvEmotesRes> BTTVEmotes;
    static inline std::shared_ptr<CorvaneApi::Emotes::FfzEmoteRes> FfzEmotes;

    // The name colours of the colour grid, in its order.
    static const std::array<QString, 15> colors;

    // Loads the live chat of `channel`, or with `isRechat` the replay of `video`. The list is
    // emptied first. `refresh` joins the live chat anew even when it is already joined. A
    // failure stops the progress ring, says so in the panel and reaches the caller; a load
    // that a later one overtook ends quietly.
    QCoro::Task<> LoadData(std::shared_ptr<UserNode> channel, bool isRechat, std::shared_ptr<VideoNode> video,
                           bool refresh);

    // False while the player page is left or in picture-in-picture: the list is detached from
    // its view and the chat client of the current mode takes no messages.
    bool IsActive() const { return _isActive; }
    void SetIsActive(bool active);

    bool IsTheaterMode() const { return _theaterMode; }
    void SetIsTheaterMode(bool on);

    // The overlay of the full-window player: older lines fade and the reply panel is behind
    // a toggle.
    bool FullScreenMode() const { return _fullscreenMode; }
    void SetFullScreenMode(bool on);

    // Whether a replay is shown; a pause of the panel keeps it.
    bool IsRechat() const { return _isRechat; }
    void SetIsRechat(bool rechat);

    int VisibleItems() const { return _visibleItems; }
    void SetVisibleItems(int count);

    // Focus for the keyboard: the reply toggle in full-screen mode, the send box otherwise.
    void Focus();

    // The page is leaving this chat for another channel's: the lines go at once, a load on
    // its way stops, and nothing is sent until the next load has joined its channel.
    void Leave();

    // Whether a load is under way (the progress ring turns).
    bool IsLoading() const;
    // The panel's status line: a failed load or send, a colour change that needs a sign-in.
    QString StatusText() const;

    const ChatItemsModel& msgs() const { return *_msgs; }
    const QStringList& Users() const { return _users; }
    const std::shared_ptr<UserNode>& Channel() const { return _channel; }
    const std::optional<CorvaneApi::napis::Models::ChatProperties>& ChatProps() const { return _chatProps; }
    CorvaneApi::LiveChat::LiveChatIRC* LiveChatClient() const { return _liveChatIrc; }
    CorvaneApi::LiveChat::ReChatManager* ReChatClient() const { return _rechatManager; }

    // The send side's handlers, for the pickers and the send box.
    void EmoUC_EmoteChosen(const QString& e);
    void CheerC_CheerSelected(const QString& e);
    QCoro::Task<> SendTB_QuerySubmitted(QString text, QVariant chosen);
    void SendTB_TextChanged(const QString& text);
    void SendTB_SuggestionChosen(const QString& suggestion);
    QCoro::Task<> ColorGridView_SelectionChanged(QString color);

    // Channel points: a gain (the new balance and the points gained) is queued and shown in
    // turn as a "+N" badge; an offered bonus claim shows its button once no gain is playing
    // and, with "autoclaim" on, is claimed a second later.
    QCoro::Task<> UpdatePts(qint64 newValue, qint64 change);
    QCoro::Task<> ShowClaimBtn(CorvaneApi::napis::Models::Claim claim);
    // Claims the offered bonus; a refusal keeps the button and says so. False when nothing was
    // claimed.
    QCoro::Task<bool> ClaimPts();
    QCoro::Task<> StartQueue();
    const std::optional<CorvaneApi::napis::Models::Claim>& OfferedClaim() const { return _claim; }
    CommunityVM* Community() const { return _community; }
    bool IsQueuePlaying() const { return _queueStart; }
    PointsUC* Points() const { return _pointsUC; }
    EmotesUC* EmoUC() const { return _emoUC; }
    CheersUC* CheerC() const { return _cheerC; }
    ChattersUC* Chatters() const { return _chattersUC; }
    LeaderboardUC* Leaderboard() const { return _leaderboardUC; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Source { Live, Replay, Seek };

    struct PendingEvent {
        quint64 Generation = 0;
        Source From = Source::Live;
        CorvaneApi::LiveChat::ChatEvent Event;
    };

    // A line of a batch before it becomes a list item.
    struct Draft {
        std::variant<CorvaneApi::Data::ChatMessage, CorvaneApi::Data::UserNotice, QString> Line;
        bool Deleted = false;
    };

    QWidget* BuildHeader();
    QWidget* BuildBottom();
    QWidget* BuildSettingsFlyout();
    QWidget* BuildRulesFlyout();
    void ApplyDeviceInsets();

    void Enqueue(Source from, const CorvaneApi::LiveChat::ChatEvent& event);
    void DrainPending();
    void TakeEvent(const PendingEvent& pending, QList<Draft>& batch);
    void ClearMsg(const QString& msgId, QList<Draft>& batch);
    void ClearChat(const QString& userId, QList<Draft>& batch);
    void AppendBatch(QList<Draft> batch);
    void AddUser(const QString& displayName);

    void UpdateClients();
    void UpdateLV(bool active);
    void UpdateAUth();
    void SetLoading(bool loading);
    void SetStatus(const QString& text);
    void ShowChatProperties();
    void GoToState(const char* group, const QString& state);
    QCoro::Task<> Authentication_AuthChanged(bool signedIn);
    void ChatUCGrid_SizeChanged();
    void ShowReplyPanelBt_Click(bool on);
    void ShowFlyout(QFrame* flyout, QWidget* anchor);

    void BuildPickers(QWidget* parent, QLayout* controls);
    QWidget* BuildPoints(QWidget* parent);
    QCoro::Task<> LoadPoints(std::shared_ptr<UserNode> channel, quint64 generation);
    // Whether the live client has joined the loaded channel's chat, where a send goes.
    bool IsLiveJoined() const;
    QCoro::Task<> LoadEmotePicker(QString channelLogin);
    QCoro::Task<> ClaimBtn_Click();

    void ChatTimeSwitch_Click(bool on);
    void AutoClaimSwitch_Click(bool on);
    void GifCB_Click(bool on);

    const QRegularExpression _userPartten;
    int _visibleItems = 6;
    const int _maxItemsCount = 100;
    const int _halfVisibleItemsCount = 3;
    const int _quaterVisibleItemsCount = 1;
    bool _fullscreenMode = false;
    bool _theaterMode = false;
    ChatItemsModel* _msgs = nullptr;
    QStringList _users;
    std::shared_ptr<BadgesResponse> _twitchBadges;
    std::optional<CorvaneApi::napis::Models::ChatProperties> _chatProps;
    std::shared_ptr<CorvaneApi::Emotes::BttvEmotesRes> _channelBttv;
    std::shared_ptr<CorvaneApi::Emotes::FfzChanelEmoteRes> _channelFfz;
    CorvaneApi::LiveChat::LiveChatIRC* _liveChatIrc = nullptr;
    CorvaneApi::LiveChat::ReChatManager* _rechatManager = nullptr;
    bool _isActive = true;
    bool _isRechat = false;
    std::shared_ptr<UserNode> _channel;
    bool _fromChosen = false;

    // Bumped by every load.
    quint64 _loadGeneration = 0;
    // The load whose events each client's messages belong to now.
    quint64 _liveGeneration = 0;
    quint64 _rechatGeneration = 0;
    // A live load is on its way to another channel: the live client takes nothing meanwhile.
    bool _liveJoinPending = false;
    // The channel the live client has joined, as a login; empty when unknown.
    QString _joinedLogin;
    QList<PendingEvent> _pending;
    bool _drainQueued = false;

    QWidget* _header = nullptr;
    QLabel* _chatTitle = nullptr;
    ChatListView* _chatLV = nullptr;
    QProgressBar* _pr = nullptr;
    QLabel* _statusTB = nullptr;
    QWidget* _bottom = nullptr;
    QWidget* _replyPanel = nullptr;
    QToolButton* _showReplyPanelBt = nullptr;
    QLabel* _signInBorder = nullptr;
    QWidget* _chatUCGrid = nullptr;
    ChatSuggestBox* _sendTB = nullptr;
    QWidget* _chatControlsPanel = nullptr;
    QToolButton* _moreBtn = nullptr;
    QFrame* _moreFlyout = nullptr;
    QToolButton* _rulesBtn = nullptr;
    QFrame* _rulesFlyout = nullptr;
    QListWidget* _rulesLV = nullptr;
    QLabel* _delayTB = nullptr;
    QToolButton* _settingsBtn = nullptr;
    QFrame* _settingsFlyout = nullptr;
    QListWidget* _colorGridView = nullptr;
    QCheckBox* _chatTimeSwitch = nullptr;
    QCheckBox* _autoClaimSwitch = nullptr;
    QCheckBox* _gifCB = nullptr;

    // Gains waiting to be shown, oldest first: (new balance, gain).
    QList<QPair<qint64, qint64>> _ptsGainQueue;
    std::optional<CorvaneApi::napis::Models::Claim> _claim;
    CommunityVM* _community = nullptr;
    bool _queueStart = false;
    bool _claiming = false;
    PointsUC* _pointsUC = nullptr;
    QToolButton* _emoteBtn = nullptr;
    QFrame* _emoteFlyout = nullptr;
    EmotesUC* _emoUC = nullptr;
    QToolButton* _cheerBtn = nullptr;
    QFrame* _cheerFlyout = nullptr;
    CheersUC* _cheerC = nullptr;
    QToolButton* _liveUsersBtn = nullptr;
    QFrame* _chattersFlyout = nullptr;
    ChattersUC* _chattersUC = nullptr;
    QToolButton* _leaderBtn = nullptr;
    QFrame* _leaderFlyout = nullptr;
    LeaderboardUC* _leaderboardUC = nullptr;
};

} // namespace Corvane
