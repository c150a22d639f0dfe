#pragma once

#include "Page.h"

#include "GplData/Models/UserNode.h"
#include "TimeRanges.h"
#include "VideoSort.h"
#include "VideoTypes.h"
#include "Views/ChannelViewParameter.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>

class QAbstractItemModel;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace Corvane {

class ChannelPanelsUC;
class ItemsGV;
class RemoteImages;
class TabMenu;

// One channel: a header with its name, picture, partner mark, live state, follow toggle (for a
// signed-in viewer), live and share buttons, and five tabs: its information panels, videos,
// clips, followers and the channels it follows. Opened with a ChannelViewParameter. The frame
// keeps the page for the whole run: opening it again for the channel it shows asks nothing,
// opening it for another channel loads that one and empties every tab of the previous one.
//
// Each list tab loads the first time it is selected for the channel; a load that failed is
// tried again when the tab is selected again or with RetryBtn. Replies that belong to a
// channel the page no longer shows (or to an earlier load of the same tab) are dropped.
class ChannelView : public Platform::Page {
    Q_OBJECT
public:
    static constexpr int TabCount = 5;
    enum Tab { InfoTab = 0, VideosTab = 1, ClipsTab = 2, FollowersTab = 3, FollowsTab = 4 };

    ChannelView();
    ~ChannelView() override;

    // Shows the channel of a ChannelViewParameter; any other parameter, or an empty login,
    // changes nothing, and so does the login the page already shows or is loading.
    QCoro::Task<> LoadData(QVariant pa);
    // Loads the channel shown again (header, follow state, panels, and the tab shown).
    QCoro::Task<> Reload();

    QString ChannelName() const { return _channelName; }
    std::shared_ptr<CorvaneApi::GplData::Models::UserNode> Channel() const { return _channel; }
    bool IsLive() const { return _channel && _channel->Stream; }
    bool IsHosting() const { return _channel && _channel->Hosting; }
    bool TabLoaded(int tab) const { return tab >= 0 && tab < TabCount && _loadedFlags[tab]; }
    bool TabLoading(int tab) const { return tab >= 0 && tab < TabCount && _loadingFlags[tab]; }

    // The channel's page on the service's web site (configuration service.webRoot).
    QUrl ChannelLink() const;

    TabMenu* TopHeader;
    QStackedWidget* ContentFV;
    ChannelPanelsUC* InfoGV;
    ItemsGV* VideosGV;
    ItemsGV* ClipsGV;
    ItemsGV* FollowersGV;
    ItemsGV* FollowsGV;
    QComboBox* VideoTypeCBB;
    QComboBox* VideoSortCBB;
    QComboBox* ClipTypeCBB;
    QPushButton* FollowBtn;
    QPushButton* LiveBtn;
    QPushButton* ShareBtn;
    QPushButton* RetryBtn;
    QLabel* DisplayNameTB;
    QLabel* ProfileImage;
    QLabel* PartnerMark;
    QLabel* LiveMark;
    QLabel* OfflineMark;
    QWidget* OffineBorder;
    QLabel* OfflineImage;
    // What went wrong last, or what an action did ("Link copied").
    QLabel* StatusTB;

    // The choice boxes' meaning, by index (-1: nothing chosen).
    static CorvaneApi::VideoTypes VideoTypeAt(int index);
    static CorvaneApi::VideoSort VideoSortAt(int index);
    static CorvaneApi::TimeRanges ClipPeriodAt(int index);

protected:
    void OnNavigatedTo(const Platform::NavigationEventArgs& e) override;

private:
    void BuildContent();
    QWidget* BuildHeader();
    QWidget* BuildListTab(ItemsGV* grid, QList<QWidget*> choices);
    QCoro::Task<> LoadChannel(QString login);
    QCoro::Task<> LoadFollowState();
    QCoro::Task<> LoadPanels(quint64 generation);
    // A first visit (or a retry) loads a tab that has no list yet; a changed choice reloads a
    // tab that has one or is getting one.
    QCoro::Task<> LoadTab(int tab, bool choiceChanged);
    QCoro::Task<std::unique_ptr<QAbstractItemModel>> FetchTab(int tab, QString login);
    void ResetTabs();
    void DetachLists();
    void ShowHeader();
    void ShowPictures();
    void ShowStatus(const QString& text);
    ItemsGV* GridOf(int tab) const;

    void TopHeader_SelectionChanged();
    void ContentFV_SelectionChanged(int index);
    void Choice_SelectionChanged(int tab);
    QCoro::Task<> FollowBtn_Click(bool checked);
    void LiveBtn_Click();
    void ShareBtn_Click();
    QCoro::Task<> RefreshHelper_RefreshRequested(QObject* sender);
    QCoro::Task<> Authentication_AuthChanged(bool signedIn);

    QString _channelName;
    std::shared_ptr<CorvaneApi::GplData::Models::UserNode> _channel;
    std::array<bool, TabCount> _loadingFlags{};
    std::array<bool, TabCount> _loadedFlags{};
    // Counts the channel loads: a reply that carries an older count belongs to a channel (or a
    // load) the page has moved on from.
    quint64 _generation = 0;
    // Counts the loads of each tab, so a choice changed twice keeps the later list.
    std::array<quint64, TabCount> _tabRequests{};
    // Counts the follow-state reads: a sign-in change makes the earlier read's answer stale.
    quint64 _followGeneration = 0;
    // The login last asked for, kept when its load failed so a refresh can try it again.
    QString _lastLogin;
    // The tab whose load failure StatusTB shows, or -1.
    int _failedTab = -1;
    bool _followBusy = false;
    RemoteImages* _images;
};

} // namespace Corvane
