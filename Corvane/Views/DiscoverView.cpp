/*
 * Builds a scrolling page of titled shelves, each a grid made as high as its rows. Arrival, the
 * retry button and the shell's refresh lead to LoadData, which awaits the sections, wraps them in
 * view models and hands them to ShowSections to rebuild the rows. Loads can overlap: each takes a
 * new _generation, and a reply or failure that belongs to an older one is ignored.
 */
#include "Views/DiscoverView.h"

#include "AdaptiveGridView.h"
#include "ApiHelpers.h"
#include "Data/ItemList.h"
#include "Frame.h"
#include "Gql.h"
#include "Helpers/RefreshRun.h"
#include "Helpers/RefreshHelper.h"
#include "UserControls/ListControls/ItemsGV.h"
#include "ViewModels/SectionVM.h"

#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Corvane {

namespace {

// One shelf: its title over a grid of its items. The page scrolls, not the shelf, so the grid
// is as high as its rows.
class ShelfRow : public QWidget {
public:
    ShelfRow(const SectionVM& section, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Shelf"));
        auto* layout = new QVBoxLayout(this);
        auto* title = new QLabel(this);
        title->setObjectName(QStringLiteral("ShelfTitle"));
        // The title comes with the section's data, so it is shown literally; by default a label
        // would detect markup in it.
        title->setTextFormat(Qt::PlainText);
        title->setText(section.Data->Title);
        QFont font = title->font();
        font.setBold(true);
        title->setFont(font);
        layout->addWidget(title);
        _grid = new ItemsGV(this);
        _grid->GV()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _grid->SetDesiredWidth(section.Data->ThumbWidth);
        _grid->SetItemsSource(new ItemList(section.Items()));
        layout->addWidget(_grid);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        FitGrid();
    }

    // A widget can be shown without a change of size, so the height is worked out here as well as
    // on resize.
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        FitGrid();
    }

private:
    // Rounds a part-filled last row up to a whole one. With 7 items in 3 columns, (7 + 3 - 1) / 3
    // gives 3 rows; at an item height of 100 and a frame width of 1 the grid becomes 300 + 2 + 1 =
    // 303 pixels high. An empty list gives 0 rows, leaving the frame and the extra pixel.
    void FitGrid()
    {
        Platform::AdaptiveGridView* gv = _grid->GV();
        gv->UpdateItemSize();
        const int count = _grid->ItemsSource() ? _grid->ItemsSource()->rowCount() : 0;
        // The column count is a divisor below, so it must not be 0.
        const int columns = std::max(gv->CurrentColumns().Count, 1);
        const int rows = (count + columns - 1) / columns;
        _grid->setFixedHeight(rows * gv->ItemSize().height() + 2 * gv->frameWidth() + 1);
    }

    ItemsGV* _grid = nullptr;
};

} // namespace

DiscoverView::DiscoverView()
{
    SetNavigationCacheMode(Platform::NavigationCacheMode::Enabled);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _status = MakeStatusLine(this);
    _status.Layout->setContentsMargins(8, 4, 8, 4);
    layout->addLayout(_status.Layout);
    connect(_status.Retry, &QPushButton::clicked, this, [this] { LoadData(); });
    _lv = new QScrollArea(this);
    _lv->setObjectName(QStringLiteral("LV"));
    _lv->setWidgetResizable(true);
    _lv->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(_lv);
    _shelves = new QVBoxLayout(content);
    // The stretch stays the last entry and pushes the shelves to the top; ShowSections counts on
    // it being there.
    _shelves->addStretch(1);
    _lv->setWidget(content);
    layout->addWidget(_lv);

    connect(&RefreshHelper::Events(), &RefreshHelper::RefreshRequested, this,
            [this](QObject* sender) { RefreshHelper_RefreshRequested(sender); });
}

void DiscoverView::OnNavigatedTo(const Platform::NavigationEventArgs& e)
{
    Platform::Page::OnNavigatedTo(e);
    if (!_loaded)
        LoadData();
}

QCoro::Task<> DiscoverView::RefreshHelper_RefreshRequested(QObject* sender)
{
    // Only the page shown answers the shell's refresh button.
    if (!Frame() || Frame()->Content() != this)
        co_return;
    // Lives in the coroutine's frame, so it lasts until the awaited load has finished.
    RefreshRun animation(sender);
    co_await LoadData();
}

QCoro::Task<> DiscoverView::LoadData()
{
    // The page may be destroyed while the reply is awaited, so this pointer is tested before any
    // member is touched.
    QPointer<DiscoverView> self(this);
    // If Retry starts load 2 while load 1 is still waiting, the reply to load 1 finds 2 here and
    // is dropped.
    const quint64 generation = ++_generation;
    _status.ShowLoading();
    try {
        const QList<CorvaneApi::Data::Section> sections =
            co_await CorvaneApi::Gql::GetDiscover(Shared::ApiHelpers::ClientID().value_or(QString()));
        if (!self || self->_generation != generation)
            co_return;
        QList<std::shared_ptr<SectionVM>> models;
        for (const auto& section : sections)
            models << std::make_shared<SectionVM>(std::make_shared<CorvaneApi::Data::Section>(section));
        ShowSections(std::move(models));
        // Nothing clears this flag, so after the first success an arrival loads nothing.
        _loaded = true;
        _status.Hide();
    } catch (...) {
        // The shelves stay as they were, and the page stays unloaded, so the next arrival tries again.
        if (self && self->_generation == generation)
            _status.ShowFailure(tr("The discover page could not be loaded."));
    }
}

void DiscoverView::ShowSections(QList<std::shared_ptr<SectionVM>> sections)
{
    // Empties the layout down to its stretch: with 4 shelves the count is 5 and the loop runs 4
    // times. takeAt hands over only the layout entry, so the row widget and the entry are deleted
    // separately.
    while (_shelves->count() > 1) {
        QLayoutItem* entry = _shelves->takeAt(0);
        delete entry->widget();
        delete entry;
    }
    _sections = std::move(sections);
    // Positions count up from 0, so the rows keep the order of the sections and the stretch stays
    // behind them.
    int position = 0;
    for (const auto& section : _sections)
        _shelves->insertWidget(position++, new ShelfRow(*section, _shelves->parentWidget()));
}

} // namespace Corvane
