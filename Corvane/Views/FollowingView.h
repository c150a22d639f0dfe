#pragma once

#include "Page.h"

#include "Data/Game.h"

#include <QElapsedTimer>
#include <QList>

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>

class QAbstractItemModel;
class QLabel;
class QPushButton;
class QTabWidget;

namespace Corvane {

class ItemsGV;

// What the signed-in viewer follows, in five tabs: live channels, hosted channels, categories,
// recent videos of followed channels and the followed channels. Each tab loads the first time
// it is shown; a tab that failed to load is tried again when it is shown again, on the next
// visit or with RetryBtn. The refresh button loads every tab afresh. While nobody is signed in
// NoAuthIcon stands in for the tabs; a sign-out or another viewer's sign-in empties every tab,
// so nothing of the previous viewer stays on the page.
class FollowingView : public Platform::Page {
    Q_OBJECT
public:
    static constexpr int TabCount = 5;
    // A visit this soon after the last visit's load asks nothing.
    static constexpr qint64 ReloadAfterMs = 15 * 60 * 1000;

    FollowingView();
    ~FollowingView() override;

    // Loads the selected tab unless it has loaded or is loading; nothing while signed out.
    QCoro::Task<> LoadData();
    void UpdateAuth();

    bool TabLoaded(int tab) const { return tab >= 0 && tab < TabCount && _loadedFlags[tab]; }

    // The categories by viewer count, most first; equal counts keep their order and a category
    // without a count comes after every counted one.
    static QList<std::shared_ptr<CorvaneApi::Data::Game>> ByViewers(QList<std::shared_ptr<CorvaneApi::Data::Game>> games);

    QTabWidget* PV;
    QLabel* NoAuthIcon;
    ItemsGV* GV;
    ItemsGV* HostsGV;
    ItemsGV* CateGV;
    ItemsGV* VideosGV;
    ItemsGV* ChannelsGV;
    QLabel* StatusTB;
    QPushButton* RetryBtn;

protected:
    void OnNavigatedTo(const Platform::NavigationEventArgs& e) override;

private:
    QCoro::Task<> Visit();
    QCoro::Task<std::unique_ptr<QAbstractItemModel>> FetchTab(int tab);
    ItemsGV* GridOf(int tab) const;
    void ResetTabs();
    QCoro::Task<> Authentication_AuthChanged(bool signedIn);
    QCoro::Task<> RefreshHelper_RefreshRequested(QObject* sender);

    std::array<bool, TabCount> _loadingFlags{};
    std::array<bool, TabCount> _loadedFlags{};
    bool _loaded = false;
    // Monotonic: a change of the wall clock neither hides nor forces a reload.
    QElapsedTimer _lastLoadedTime;
    // Counts resets (refresh, sign-in change): a reply from before the latest one is dropped.
    quint64 _generation = 0;
};

} // namespace Corvane
