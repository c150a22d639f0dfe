#include "UserControls/ListControls/ItemsLV.h"

#include "Helpers/ItemNavigation.h"
#include "ImageEx.h"
#include "UserControls/ListControls/ListRows.h"
#include "UserControls/ListControls/TemplateDelegate.h"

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
    Platform::ImageEx& loader = images ? *images : Platform::ImageEx::Shared();
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    auto* view = new ItemListView(this);
    view->Activated = [this](const QModelIndex& index) { GV_ItemClick(index); };
    _gv = view;
    _gv->setObjectName(QStringLiteral("GV"));
    _gv->setMouseTracking(true);
    _gv->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _gv->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _gv->setSelectionMode(QAbstractItemView::SingleSelection);
    _layout->addWidget(_gv, 1);

    _delegate = new TemplateDelegate(TemplateDelegate::Shape::List, loader, this);
    _delegate->SetCard(ItemTemplate::LiveChannelTemplate, std::make_unique<LiveChannelRow>());
    _delegate->SetCard(ItemTemplate::ChannelTemplate, std::make_unique<ChannelRow>());
    _delegate->SetCard(ItemTemplate::VideoTemplate, std::make_unique<VideoRow>());
    _delegate->SetCard(ItemTemplate::GameTemplate, std::make_unique<GameRow>());
    _gv->setItemDelegate(_delegate);

    connect(_gv, &QListView::clicked, this, &ItemsLV::GV_ItemClick);
    connect(&loader, &Platform::ImageEx::Loaded, _gv->viewport(), [this] { _gv->viewport()->update(); });
}

ItemsLV::~ItemsLV() = default;

QAbstractItemModel* ItemsLV::ItemsSource() const
{
    return _gv->model();
}

void ItemsLV::SetItemsSource(QAbstractItemModel* source)
{
    QItemSelectionModel* previous = _gv->selectionModel();
    _gv->setModel(source);
    if (previous && previous != _gv->selectionModel() && previous->parent() == _gv)
        previous->deleteLater();
}

void ItemsLV::SetHeader(QWidget* header)
{
    if (_header == header)
        return;
    delete _header;
    _header = header;
    if (header)
        _layout->insertWidget(0, header);
}

void ItemsLV::GV_ItemClick(const QModelIndex& index)
{
    try {
        PerformNavigation(ItemNavigation(TemplateDelegate::ItemAt(index), ItemsControlKind::List));
    } catch (...) {
        // A page that fails to open leaves the list as it was.
    }
}

} // namespace Corvane
