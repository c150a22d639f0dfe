#pragma once

#include "Page.h"
#include "Views/StatusLine.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QComboBox;

namespace Corvane {

class BrowserFilterUC;
class ItemsGV;
class MyCollection;

// The browse page: all categories, or all live channels in the order the sort box shows,
// narrowed by the tag filter. One grid shows whichever list the type box chose. The page is
// kept by the frame; it loads on the first arrival, again on an arrival after a failed load,
// on the shell's refresh and on every change of type, sort or tags.
//
// What the grid shows always follows the boxes: every load reads the type, the sort and the
// tags at the time it is made, and a reply that a newer load overtook is dropped.
class BrowserView : public Platform::Page {
    Q_OBJECT
public:
    BrowserView();
    ~BrowserView() override;

    // Loads the list of the type box's choice from its first page, with no tags (the filter is
    // emptied) and, for live channels, the sort box's order. Never fails; a failure leaves the
    // grid as it was.
    QCoro::Task<> LoadData();
    // Reloads the live channels with the sort box's order and the filter's tags; nothing before
    // the page has loaded or started loading, and nothing while it shows categories.
    QCoro::Task<> LoadLives();

    bool IsLoaded() const { return _loaded; }
    ItemsGV* GV() const { return _gv; }
    // Says that the list loads, or that it failed with a "Try again" button.
    const StatusLine& Status() const { return _status; }
    QComboBox* TypeCBB() const { return _typeCBB; }
    QComboBox* SortCBB() const { return _sortCBB; }
    BrowserFilterUC* FilterUC() const { return _filterUC; }
    QWidget* TypeHeader() const { return _typeHeader; }

    static constexpr double CategoryWidth = 180;
    static constexpr double LiveWidth = 280;

protected:
    void OnNavigatedTo(const Platform::NavigationEventArgs& e) override;

private:
    QCoro::Task<> RefreshHelper_RefreshRequested(QObject* sender);
    QCoro::Task<> FilterUC_TagsChanged(QStringList tags);
    QCoro::Task<> LoadCategories(std::optional<QStringList> tags);
    QCoro::Task<> LoadLiveChannels(std::optional<QStringList> tags);
    // Shows the first page `fetch` gives, with cards of `width`; a reply that a newer load
    // overtook is dropped and a failure leaves the grid as it was.
    QCoro::Task<> ShowFirstPage(QCoro::Task<std::unique_ptr<MyCollection>> fetch, double width);
    bool HasStarted() const;

    ItemsGV* _gv = nullptr;
    StatusLine _status;
    QComboBox* _typeCBB = nullptr;
    QComboBox* _sortCBB = nullptr;
    BrowserFilterUC* _filterUC = nullptr;
    QWidget* _typeHeader = nullptr;
    // A list was shown once; until then every arrival loads.
    bool _loaded = false;
    // Every load of the grid takes the next number; only the newest one's reply is shown, and
    // only it clears _loading.
    quint64 _generation = 0;
    bool _loading = false;
};

} // namespace Corvane
