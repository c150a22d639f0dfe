#pragma once

#include "Page.h"
#include "Views/StatusLine.h"

#include <QList>
#include <qcoro/qcorotask.h>

#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace Corvane {

class SectionVM;

// The discover page: the service's shelves, one under the other, each with its title and a
// grid of its items at the shelf's thumbnail width. The page is kept by the frame; it loads on
// the first arrival, again on an arrival after a failed load, and on the shell's refresh.
class DiscoverView : public Platform::Page {
    Q_OBJECT
public:
    DiscoverView();

    // Fetches the shelves and shows them, saying meanwhile that it loads. A failure says so
    // with a "Try again" button, and leaves the shelves as they were and the page not loaded;
    // a reply that a newer load overtook is dropped. Never fails.
    QCoro::Task<> LoadData();

    bool IsLoaded() const { return _loaded; }
    const QList<std::shared_ptr<SectionVM>>& Sections() const { return _sections; }
    QScrollArea* LV() const { return _lv; }
    const StatusLine& Status() const { return _status; }

protected:
    void OnNavigatedTo(const Platform::NavigationEventArgs& e) override;

private:
    QCoro::Task<> RefreshHelper_RefreshRequested(QObject* sender);
    void ShowSections(QList<std::shared_ptr<SectionVM>> sections);

    QScrollArea* _lv = nullptr;
    QVBoxLayout* _shelves = nullptr;
    StatusLine _status;
    QList<std::shared_ptr<SectionVM>> _sections;
    bool _loaded = false;
    quint64 _generation = 0;
};

} // namespace Corvane
