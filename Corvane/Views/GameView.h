#pragma once

#include "Page.h"
#include "Views/StatusLine.h"

#include <QList>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace Corvane {

class BrowserFilterUC;
class GameVM;
class ItemsGV;
class LanguangeSelectionBtn;

// The category page, opened with a category (a std::shared_ptr<GameVM>, from a list) or a
// category name (a QString, from the search box, fetched first): a header with the box art,
// name, viewer count and tags, a follow toggle while signed in, and three tabs (0 live
// channels, 1 videos, 2 clips). A tab loads its first page when it is first shown; a change of
// one of its choices reloads it. The frame makes a new page for every arrival.
//
// What a tab shows always follows its boxes: every load, the first one included, reads the
// tab's sort, type, period, tags and languages at the time it is made, and a reply that a
// newer load of the same tab overtook is dropped. A failed first load leaves the tab able to
// load again when it is shown again or on the shell's refresh.
class GameView : public Platform::Page {
    Q_OBJECT
public:
    static constexpr int LiveTab = 0;
    static constexpr int VideosTab = 1;
    static constexpr int ClipsTab = 2;

    GameView();
    ~GameView() override;

    // Loads the tab shown unless it is loaded or loading. Never fails.
    QCoro::Task<> LoadData();
    // Reload a tab with its current choices; nothing while that tab has not loaded or started
    // loading. Never fail; a failure leaves the tab's list as it was.
    QCoro::Task<> LoadLives();
    QCoro::Task<> LoadVideos();
    QCoro::Task<> LoadClips();

    // The category shown; none before it is known (and after its lookup failed).
    std::shared_ptr<GameVM> Data() const { return _data; }

    QTabWidget* PV() const { return _pv; }
    ItemsGV* LiveGV() const { return _liveGV; }
    ItemsGV* VideosGV() const { return _videosGV; }
    ItemsGV* ClipGV() const { return _clipGV; }
    QComboBox* SortCBB() const { return _sortCBB; }
    QComboBox* VideoSortCBB() const { return _videoSortCBB; }
    QComboBox* VideoTypeCBB() const { return _videoTypeCBB; }
    QComboBox* ClipTypeCBB() const { return _clipTypeCBB; }
    BrowserFilterUC* FilterUC() const { return _filterUC; }
    LanguangeSelectionBtn* LangBtn() const { return _langBtn; }
    LanguangeSelectionBtn* ClipLangBtn() const { return _clipLangBtn; }
    QPushButton* FollowBtn() const { return _followBtn; }
    QWidget* Header() const { return _header; }
    QLabel* NameTB() const { return _nameTB; }
    QLabel* ViewersTB() const { return _viewersTB; }
    QLabel* TagsTB() const { return _tagsTB; }
    // Says that the category or a tab loads, or that it failed with a "Try again" button
    // that asks for it again.
    const StatusLine& Status() const { return _status; }

protected:
    void OnNavigatedTo(const Platform::NavigationEventArgs& e) override;

private:
    QCoro::Task<> Open(QVariant parameter);
    QCoro::Task<> CheckFollowState();
    QCoro::Task<> LoadTab(int tab);
    QCoro::Task<> ReloadTab(int tab);
    QCoro::Task<> FollowBtn_Click(bool checked);
    QCoro::Task<> RefreshHelper_RefreshRequested(QObject* sender);
    void Authentication_AuthChanged(bool authed);
    void ResetFlags();
    void UpdateBindings();
    ItemsGV* GridOf(int tab) const;

    std::shared_ptr<GameVM> _data;
    QVariant _parameter;
    StatusLine _status;
    int _failedTab = -1; // the tab Try again loads, or -1: the category
    QList<bool> _loadingFlags;
    QList<bool> _loadedFlags;
    // Per tab: every load takes the next number; only the newest one's reply is shown, and only
    // it clears the tab's loading flag.
    QList<quint64> _generations;
    quint64 _openGeneration = 0;
    quint64 _followGeneration = 0;

    QWidget* _header = nullptr;
    QWidget* _boxArt = nullptr;
    QLabel* _nameTB = nullptr;
    QLabel* _viewersTB = nullptr;
    QLabel* _tagsTB = nullptr;
    QPushButton* _followBtn = nullptr;
    QTabWidget* _pv = nullptr;
    QWidget* _typeHeader = nullptr;
    QComboBox* _sortCBB = nullptr;
    BrowserFilterUC* _filterUC = nullptr;
    ItemsGV* _liveGV = nullptr;
    QComboBox* _videoSortCBB = nullptr;
    QComboBox* _videoTypeCBB = nullptr;
    LanguangeSelectionBtn* _langBtn = nullptr;
    ItemsGV* _videosGV = nullptr;
    QComboBox* _clipTypeCBB = nullptr;
    LanguangeSelectionBtn* _clipLangBtn = nullptr;
    ItemsGV* _clipGV = nullptr;
};

} // namespace Corvane
