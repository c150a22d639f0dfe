#pragma once

#include "Page.h"

#include "Data/Activity.h"
#include "GplData/CurrentUser.h"
#include "GplData/GplResponse.h"
#include "SessionStatus.h"
#include "napis/Models/PubSubMsg.h"
#include "napis/Models/User.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;
class QVariantAnimation;

namespace CorvaneApi::napis {
class PubSub;
}

namespace Platform {
class DispatcherTimer;
class Frame;
} // namespace Platform

namespace Corvane {

class AccountManagerUC;
class ClipPlayer;
class NotificationUC;
class PlayerUC;
class SearchBox;
class SideFriendVM;
class SideLiveStreamVM;
class SideRecmdChannelVM;
class TabMenu;
class WhisperUC;
struct SearchBoxQuerySubmittedEventArgs;

// The layout states of the page. Each group has one current state, which the page switches
// and lays itself out for.
enum class AdaptStates { Wide, AdaptState1, AdaptState2 }; // window width: wide, narrow, narrowest
enum class TheaterModeStates { NormalMode, TheaterMode }; // the player page's theater mode
enum class PCTheaterModeStates { PCNormalMode, PCTheaterMode }; // the desktop theater mode
enum class PaneStates { PaneOpened, PaneClosed };
enum class PipStates { NotPipMode, PipMode }; // the player's compact overlay
enum class PageTheme { Default, Light, Dark }; // the page's requested theme

// The one shell page of the application: the content frame every page change goes through, the
// single player over it, the clip overlay, the top bar (tab menu, search box, refresh, account,
// whisper and notification buttons), the side pane (followed live channels, recommended
// channels, online friends), the viewer's presence and the page's publish-subscribe connection
// for presence, whispers and on-site notifications.
class MainPage : public Platform::Page {
    Q_OBJECT
public:
    MainPage();
    ~MainPage() override;

    // Application-wide access points, set by the constructor (the frame and the player) or by
    // UpdateAuthData (the user).
    static inline QPointer<Platform::Frame> MFrame;
    static inline QPointer<PlayerUC> Player;
    static inline QPointer<Corvane::ClipPlayer> ClipPlayer;
    // The signed-in user; none while nobody is signed in.
    static inline std::optional<CorvaneApi::napis::Models::User> User;
    // What the viewer is watching, sent with every presence update; set by the player page.
    static inline std::optional<CorvaneApi::Data::Activity> CurrentActivity;
    // False while the window is deactivated, true after it was activated.
    static inline bool _windowActive = false;
    // The page's publish-subscribe connection; none while signed out.
    static CorvaneApi::napis::PubSub* TwitchPubSub();

    // Reloads everything that depends on the signed-in state: the user, the side lists, the
    // publish-subscribe topics, the presence, the whispers and the notification count. A call
    // that a newer one overtakes stops at its next step.
    QCoro::Task<> UpdateAuthData();
    // Sends one presence update now and re-arms the heartbeat; nothing while signed out.
    static QCoro::Task<> UpdateSessionStatus();

    // The heartbeat interval used until the service names one.
    static constexpr std::chrono::seconds DefaultHeartbeat { 60 };
    // The side-list refresh interval.
    static constexpr std::chrono::minutes SideListRefresh { 15 };

    AdaptStates AdaptState() const { return _adaptState; }
    TheaterModeStates TheaterModeState() const { return _theaterState; }
    PCTheaterModeStates PCTheaterModeState() const { return _pcTheaterState; }
    PaneStates PaneState() const { return _paneState; }
    PipStates PipState() const { return _pipState; }
    PageTheme RequestedTheme() const { return _requestedTheme; }
    CorvaneApi::SessionStatus CurrentStatus() const { return _curerntStatus; }
    // The presence dot's colour.
    QColor StatusColor() const { return _statusColor; }
    bool IsPaneOpen() const;
    void SetIsPaneOpen(bool open);

    // The name of the background task that refreshes the live tile and raises the toasts.
    static inline const QString BackgroundTaskName = QStringLiteral("CorvaneBackgroundTask");
    // Registers that task's 15-minute timer when the system allows background work and it is
    // not registered as it should be (missing, or naming another program path). Never fails.
    static QCoro::Task<> RegisterBackgroundTask();

    // The gamepad keys the page answers, by their virtual-key numbers.
    static constexpr int GamepadY = 198;
    static constexpr int GamepadView = 208;
    // A key of the window; ignored while the player fills the window.
    void CoreWindow_KeyDown(int virtualKey);

protected:
    void OnNavigatedTo(const Platform::NavigationEventArgs& e) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    QWidget* BuildTitleBar();
    QWidget* BuildPane();
    void LayOutContent();
    void ApplyStates();
    void SetAdaptState(AdaptStates state);

    QCoro::Task<> NavigatedTo(QVariant parameter);

    // Side lists
    void FillLiveChannels(const QList<CorvaneApi::GplData::GplResponse>& replies);
    void FillRecommended(const QList<CorvaneApi::GplData::GplResponse>& replies);
    void FillFriends(const QList<CorvaneApi::GplData::GplResponse>& replies);
    void FillOnlineFriends();
    void ShowSideItems();
    // The side lists and the account button take a picture that has just arrived.
    void ShowPictures(const QUrl& picture);
    QCoro::Task<> UpdatePanelTimer_Tick();
    void LiveChannelLV_ItemClick(QListWidgetItem* item);
    int LiveCap() const;
    int RecommendedCap() const;

    // Signed-in state, publish-subscribe and presence
    void UpdateUserBindings();
    void ClosePubSub();
    void PubSub_MsgReceived(const CorvaneApi::napis::Models::PubSubMsg& msg);
    void HandlePresence(const CorvaneApi::Json::Value& message);
    void HandleWhisper(const CorvaneApi::Json::Value& message);
    void HandleNotification(const CorvaneApi::Json::Value& message);
    void ShowNotificationCount(qint64 count);
    QCoro::Task<> SetSessionTimer_Tick();
    void Window_Activated(bool active);
    QCoro::Task<> ActivatedLongEnough();
    void ShowStatus(const QColor& color);
    void AccontUc_OnlineStatusChanged(bool online);

    // Navigation
    void MainFrame_Navigated(const Platform::NavigationEventArgs& e);
    void UpdateBackButton();
    bool BackRequested();
    void MenuLV_SelectionChanged();
    void MoreLV_SelectionChanged();
    QCoro::Task<> OpenMiniPlayer();

    // Search
    QCoro::Task<> SB_TextChanged(QString text);
    void SB_Submited(const SearchBoxQuerySubmittedEventArgs& e);
    void SB_Unfocused();
    void SearchBtn_Click();

    void WhispersControl_UnreadCountChanged(qint64 count);
    void SetTheater(bool on);
    void SetPCTheater(bool on);
    void SetPip(bool on);

    // Elements
    QWidget* _appTitleBar = nullptr;
    QWidget* _leftPaddingColumn = nullptr;
    QWidget* _rightPaddingColumn = nullptr;
    QToolButton* _backBtn = nullptr;
    QToolButton* _paneBtn = nullptr;
    TabMenu* _menuLV = nullptr;
    SearchBox* _sb = nullptr;
    QToolButton* _searchBtn = nullptr;
    QToolButton* _refreshBtn = nullptr;
    QVariantAnimation* _refreshSB = nullptr;
    QWidget* _authBtns = nullptr;
    QToolButton* _accBtn = nullptr;
    QLabel* _userLogoImg = nullptr;
    QLabel* _statusIcon = nullptr;
    QFrame* _unreadCountBorder = nullptr;
    QLabel* _unreadText = nullptr;
    QFrame* _notiUnreadCountBorder = nullptr;
    QLabel* _notiUnreadText = nullptr;
    AccountManagerUC* _accontUc = nullptr;
    NotificationUC* _notiUC = nullptr;
    WhisperUC* _whispersControl = nullptr;
    QWidget* _sv = nullptr;
    QWidget* _pane = nullptr;
    QListWidget* _moreLV = nullptr;
    QWidget* _followedPanel = nullptr;
    QListWidget* _liveChannelLV = nullptr;
    QListWidget* _recmdChannelLV = nullptr;
    QWidget* _friendsPanel = nullptr;
    QListWidget* _onlineFriendsLV = nullptr;
    QWidget* _content = nullptr;
    Platform::Frame* _mainFrame = nullptr;
    PlayerUC* _playerBorder = nullptr;
    Corvane::ClipPlayer* _clipUC = nullptr;

    // State
    std::optional<CorvaneApi::napis::Models::User> _user;
    QList<std::shared_ptr<CorvaneApi::GplData::FriendNode>> _friends;
    QList<std::shared_ptr<SideLiveStreamVM>> _liveItems;
    QList<std::shared_ptr<SideRecmdChannelVM>> _recmdItems;
    QList<std::shared_ptr<SideFriendVM>> _friendItems;
    Platform::DispatcherTimer* _updatePanelTimer = nullptr;
    CorvaneApi::SessionStatus _curerntStatus = CorvaneApi::SessionStatus::Online;
    QColor _statusColor;
    quint64 _authGeneration = 0;
    quint64 _suggestionGeneration = 0;
    AdaptStates _adaptState = AdaptStates::Wide;
    TheaterModeStates _theaterState = TheaterModeStates::NormalMode;
    PCTheaterModeStates _pcTheaterState = PCTheaterModeStates::PCNormalMode;
    PaneStates _paneState = PaneStates::PaneOpened;
    PipStates _pipState = PipStates::NotPipMode;
    PageTheme _requestedTheme = PageTheme::Default;

    static inline QPointer<CorvaneApi::napis::PubSub> _pubSub;
    static inline QPointer<Platform::DispatcherTimer> _setSessionTimer;
    // The account panel, whose online choice every presence update keeps.
    static inline QPointer<AccountManagerUC> _accountPanel;
};

} // namespace Corvane
