/*
 * Runs a text search and shows its answer as three titled groups in one list, with a status line
 * above it for progress and failure. Navigation with a string starts Search, and the retry button
 * repeats the last text. The answer goes through Groups, which wraps each record in a view model,
 * and the resulting groups replace the list's contents in one call. Each search takes a new
 * generation number, so an answer overtaken by a later search is dropped.
 */
#include "Views/SearchView.h"

#include "ApiHelpers.h"
#include "Data/GroupedItemList.h"
#include "Gql.h"
#include "GqlSearches.h"
#include "UserControls/ListControls/GroupHeaderDelegate.h"
#include "UserControls/ListControls/ItemsLV.h"
#include "ViewModels/GameVM.h"
#include "ViewModels/SearchChannelVM.h"
#include "ViewModels/VideoVM.h"

#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace Corvane {

namespace {

using CorvaneApi::GplData::SearchFor;

GroupList Group(const QString& title, QList<ItemPtr> items)
{
    GroupList group(std::move(items));
    group.Title = title;
    return group;
}

// Entries that are not of the group's kind are left out rather than shown as empty rows.
template <class Record, class VM, class Entries>
QList<ItemPtr> Wrap(const Entries& entries)
{
    QList<ItemPtr> items;
    for (const auto& entry : entries) {
        if (auto record = CorvaneApi::Gql::ParseAs<Record>(entry))
            items << std::make_shared<VM>(std::move(record));
    }
    return items;
}

// A section absent from the answer leaves its list empty, but its group is still returned, so the
// three positions never shift.
QList<GroupList> Groups(const SearchFor& result)
{
    QList<ItemPtr> channels;
    if (result.Channels) {
        for (const auto& node : result.Channels->Items)
            channels << std::make_shared<SearchChannelVM>(std::make_shared<CorvaneApi::GplData::Models::UserNode>(node));
    }
    QList<ItemPtr> games;
    if (result.Games)
        games = Wrap<CorvaneApi::Data::Game, GameVM>(result.Games->Items);
    QList<ItemPtr> videos;
    if (result.Videos)
        videos = Wrap<CorvaneApi::Data::Video, VideoVM>(result.Videos->Items);
    return { Group(SearchView::ChannelsTitle, std::move(channels)), Group(SearchView::GamesTitle, std::move(games)),
             Group(SearchView::VideosTitle, std::move(videos)) };
}

} // namespace

SearchView::SearchView()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _status = MakeStatusLine(this);
    _status.Layout->setContentsMargins(8, 4, 8, 4);
    layout->addLayout(_status.Layout);
    // Search stores its text before it waits, so the button repeats the latest query even when
    // that query failed.
    connect(_status.Retry, &QPushButton::clicked, this, [this] { Search(_text); });
    _resultsCVS = new GroupedItemList({}, this);
    _resultsLV = new ItemsLV(this);
    _resultsLV->setObjectName(QStringLiteral("ResultsLV"));
    // The list's current delegate is read before it is replaced, and the header delegate receives
    // it.
    _resultsLV->GV()->setItemDelegate(new GroupHeaderDelegate(_resultsLV->GV()->itemDelegate(), _resultsLV));
    _resultsLV->SetItemsSource(_resultsCVS);
    layout->addWidget(_resultsLV);
}

void SearchView::OnNavigatedTo(const Platform::NavigationEventArgs& e)
{
    Platform::Page::OnNavigatedTo(e);
    if (e.Parameter.typeId() == QMetaType::QString)
        Search(e.Parameter.toString());
}

QCoro::Task<> SearchView::Search(QString text)
{
    QPointer<SearchView> self(this);
    // If search 1 is still waiting when search 2 starts, the counter is 2. Search 1 then finds 2
    // != 1 and leaves both the list and the status line to search 2. The guarded pointer covers a
    // page deleted during the wait.
    const quint64 generation = ++_generation;
    _text = text;
    _status.ShowLoading();
    try {
        const auto result =
            co_await CorvaneApi::Gql::Searches::SearchGeneral(text, Shared::ApiHelpers::ClientID().value_or(QString()));
        if (!self || self->_generation != generation)
            co_return;
        // An empty answer also ends the loading message, but the groups already listed stay.
        _status.Hide();
        if (!result)
            co_return;
        _resultsCVS->SetGroups(Groups(*result));
    } catch (...) {
        // The list stays as it was; Try again or the next search asks again.
        if (self && self->_generation == generation)
            _status.ShowFailure(tr("The search could not be done."));
    }
}

} // namespace Corvane
