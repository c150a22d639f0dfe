#pragma once

#include "Page.h"
#include "Views/StatusLine.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace Corvane {

class GroupedItemList;
class ItemsLV;

// The results of a search, opened with the query text (a QString): the channels, categories
// and videos the service finds, as three titled groups, always all three and in that order. A
// click on a result opens it as the list's click rules say. The page loads on every arrival.
class SearchView : public Platform::Page {
    Q_OBJECT
public:
    SearchView();

    // The grouped results (the grouped source of the list) and the list that shows them.
    GroupedItemList* ResultsCVS() const { return _resultsCVS; }
    ItemsLV* ResultsLV() const { return _resultsLV; }
    // Says that the search runs, or that it failed with a "Try again" button.
    const StatusLine& Status() const { return _status; }

    static inline const QString ChannelsTitle = QStringLiteral("Channels");
    static inline const QString GamesTitle = QStringLiteral("Games");
    static inline const QString VideosTitle = QStringLiteral("Videos");

protected:
    void OnNavigatedTo(const Platform::NavigationEventArgs& e) override;

private:
    QCoro::Task<> Search(QString text);

    GroupedItemList* _resultsCVS = nullptr;
    ItemsLV* _resultsLV = nullptr;
    StatusLine _status;
    QString _text;
    quint64 _generation = 0;
};

} // namespace Corvane
