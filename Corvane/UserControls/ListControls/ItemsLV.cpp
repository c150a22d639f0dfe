/*
 * Shows items as a single column of rows in a QListView and sends both clicks and the opening keys
 * to one handler. The constructor creates the view, hands it to ItemsControl::Build, which returns
 * the layout and the delegate, and then gives that delegate a row painter for each of four
 * templates. Later calls swap the model directly on the view or exchange the header in the layout.
 */
#include "UserControls/ListControls/ItemsLV.h"

#include "ImageEx.h"
#include "UserControls/ListControls/ItemsControl.h"
#include "UserControls/ListControls/ListRows.h"

#include <QKeyEvent>
#include <QListView>
#include <QVBoxLayout>

#include <functional>

namespace Corvane {

namespace {

// Enter and Space open the current row, as a click does.
class ItemListView : public QListView {
public:
    using QListView::QListView;

    std::function<void(const QModelIndex&)> Activated;

protected:
    // Opening needs a valid current index and a handler; without either, the key goes on to
    // QListView, as do the arrow keys and the rest.
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()
            && Activated) {
            Activated(currentIndex());
            event->accept();
            return;
        }
        QListView::keyPressEvent(event);
    }
};

} // namespace

ItemsLV::ItemsLV(QWidget* parent, Platform::ImageEx* images) : QWidget(parent)
{
    // Captures nothing, so the key handler and the clicked signal can each keep a copy of it.
    const auto open = [](const QModelIndex& index) { ItemsControl::GV_ItemClick(index, ItemsControlKind::List); };
    auto* view = new ItemListView(this);
    view->Activated = open;
    _gv = view;
    _gv->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _gv->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _gv->setSelectionMode(QAbstractItemView::SingleSelection);
    const auto body = ItemsControl::Build(
        this, _gv, TemplateDelegate::Shape::List, images ? *images : Platform::ImageEx::Shared());
    _layout = body.Layout;
    _delegate = body.Delegate;
    _delegate->SetCard(ItemTemplate::LiveChannelTemplate, std::make_unique<LiveChannelRow>());
    _delegate->SetCard(ItemTemplate::ChannelTemplate, std::make_unique<ChannelRow>());
    _delegate->SetCard(ItemTemplate::VideoTemplate, std::make_unique<VideoRow>());
    _delegate->SetCard(ItemTemplate::GameTemplate, std::make_unique<GameRow>());
    connect(_gv, &QListView::clicked, this, open);
}

ItemsLV::~ItemsLV() = default;

QAbstractItemModel* ItemsLV::ItemsSource() const
{
    return _gv->model();
}

void ItemsLV::SetItemsSource(QAbstractItemModel* source)
{
    // QAbstractItemView::setModel makes a new selection model and leaves the old one alive, so it
    // is fetched before the call. It is deleted just when it was really replaced and belongs to
    // the view; setting the same model again keeps it.
    QItemSelectionModel* previous = _gv->selectionModel();
    _gv->setModel(source);
    if (previous && previous != _gv->selectionModel() && previous->parent() == _gv)
        previous->deleteLater();
}

void ItemsLV::SetHeader(QWidget* header)
{
    ItemsControl::SetHeader(_layout, _header, header);
}

} // namespace Corvane
