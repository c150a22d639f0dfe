/*
 * Shows a list of items as an adaptive grid that opens an item on a click and offers friend
 * actions in a context menu. The model is attached to the view while the control is shown and
 * detached when it is hidden, with the scroll offset carried over in between. SetItemsSource
 * therefore stores the source and touches the view directly only when the control is visible;
 * otherwise the next show event attaches it. The cell height comes from the first item's card, so
 * changes at the front of the list trigger a new measurement.
 */
#include "UserControls/ListControls/ItemsGV.h"

#include "AdaptiveGridView.h"
#include "Data/ItemList.h"
#include "ImageEx.h"
#include "UserControls/ListControls/GridCards.h"
#include "UserControls/ListControls/ItemsControl.h"
#include "UserControls/ListControls/TemplateDelegate.h"
#include "ViewModels/FriendRequestVM.h"
#include "ViewModels/FriendVM.h"

#include <QMenu>
#include <QShowEvent>
#include <QVBoxLayout>

namespace Corvane {

ItemsGV::ItemsGV(QWidget* parent, Platform::ImageEx* images) : QWidget(parent)
{
    _gv = new Platform::AdaptiveGridView(this);
    _gv->setContextMenuPolicy(Qt::CustomContextMenu);
    const auto body = ItemsControl::Build(
        this, _gv, TemplateDelegate::Shape::Grid, images ? *images : Platform::ImageEx::Shared());
    _layout = body.Layout;
    _delegate = body.Delegate;
    _delegate->SetCard(ItemTemplate::StreamTemplate, std::make_unique<StreamCard>());
    _delegate->SetCard(ItemTemplate::HostingTemplate, std::make_unique<HostingCard>());
    _delegate->SetCard(ItemTemplate::VideoTemplate, std::make_unique<VideoCard>());
    _delegate->SetCard(ItemTemplate::ClipTemplate, std::make_unique<ClipCard>());
    _delegate->SetCard(ItemTemplate::GameTemplate, std::make_unique<GameCard>());
    _delegate->SetCard(ItemTemplate::UserTemplate, std::make_unique<UserCard>());
    _delegate->SetCard(ItemTemplate::FriendTemplate, std::make_unique<FriendCard>());
    // Friends and friend requests have separate template entries but the same card class, which
    // tells the two apart when it paints.
    _delegate->SetCard(ItemTemplate::FriendRequestTemplate, std::make_unique<FriendCard>());
    // A grid shows one kind of item; its cells take the height of the first item's card.
    _gv->SetItemHeightForWidth([this](int width) {
        // If the delegate yields no positive height, the cell falls back to 16:9, so a width of
        // 320 gives 180.
        const int height = _delegate->HeightForWidth(FirstItem(), width, _gv->font());
        return height > 0 ? height : width * 9 / 16;
    });

    connect(_gv, &Platform::AdaptiveGridView::ItemClick, this,
        [](const QModelIndex& index) { ItemsControl::GV_ItemClick(index, ItemsControlKind::Grid); });
    connect(_gv, &QWidget::customContextMenuRequested, this, &ItemsGV::ShowContextMenu);
}

ItemsGV::~ItemsGV() = default;

void ItemsGV::SetItemsSource(QAbstractItemModel* source)
{
    if (source == _itemSource)
        return;
    QAbstractItemModel* previous = _itemSource;
    // Cuts the old source's connections to this control, so that its later resets and insertions
    // no longer resize a grid showing another list.
    if (previous)
        previous->disconnect(this);
    // A source without a parent is adopted, and is then disposed of here when it is replaced. One
    // that has a parent stays with its owner.
    if (source && !source->parent())
        source->setParent(this);
    _itemSource = source;
    // A new list starts at its top, not at the place the user left the previous one.
    _verticalOffset = 0;
    FollowSource();
    if (isVisible()) {
        _gv->setModel(source);
        _gv->UpdateItemSize();
    }
    // This comes after the view has been given the new model. Deletion is limited to sources whose
    // parent is this control, and deleteLater postpones it until control is back in the event
    // loop.
    if (previous && previous->parent() == this)
        previous->deleteLater();
}

void ItemsGV::FollowSource()
{
    if (!_itemSource)
        return;
    const auto refresh = [this] { _gv->UpdateItemSize(); };
    connect(_itemSource, &QAbstractItemModel::modelReset, this, refresh);
    // Rows added further down leave the first item as it was, so appending a page of results does
    // not cause a new measurement.
    connect(_itemSource, &QAbstractItemModel::rowsInserted, this, [refresh](const QModelIndex&, int first) {
        if (first == 0)
            refresh();
    });
}

double ItemsGV::DesiredWidth() const
{
    return _gv->DesiredWidth();
}

void ItemsGV::SetDesiredWidth(double width)
{
    _gv->SetDesiredWidth(width);
}

void ItemsGV::SetHeader(QWidget* header)
{
    ItemsControl::SetHeader(_layout, _header, header);
}

ItemPtr ItemsGV::FirstItem() const
{
    // A null result covers both a missing and an empty source; the height callback passes it on to
    // the delegate.
    if (!_itemSource || _itemSource->rowCount() == 0)
        return nullptr;
    return TemplateDelegate::ItemAt(_itemSource->index(0, 0));
}

void ItemsGV::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A minimised window comes back with its grid as it was.
    if (!event->spontaneous())
        ItemsGV_Loaded();
}

void ItemsGV::hideEvent(QHideEvent* event)
{
    // Spontaneous events come from the window system, such as minimising, and leave model and
    // offset alone. The showEvent test has to match, or a load would run without its unload.
    if (!event->spontaneous())
        ItemsGV_Unloaded();
    QWidget::hideEvent(event);
}

void ItemsGV::ItemsGV_Loaded()
{
    // The order matters: the scroll offset refers to the laid-out items, so the model and the cell
    // size must be in place before it is restored.
    _gv->setModel(_itemSource);
    _gv->UpdateItemSize();
    _gv->ScrollToVerticalOffset(_verticalOffset);
    _reloaded = true;
}

void ItemsGV::ItemsGV_Unloaded()
{
    // The offset has to be read before the model is removed, since an empty view has no position
    // to keep. Until the first load there is no offset worth saving.
    if (_reloaded)
        _verticalOffset = _gv->VerticalOffset();
    _gv->setModel(nullptr);
}

void ItemsGV::ShowContextMenu(const QPoint& position)
{
    // The position is in viewport coordinates, as indexAt expects and as the mapping to the screen
    // below uses. On an empty spot or another kind of item both casts give null, the menu stays
    // empty and nothing pops up.
    const ItemPtr item = TemplateDelegate::ItemAt(_gv->indexAt(position));
    QMenu menu(this);
    if (auto* friendVM = dynamic_cast<FriendVM*>(item.get())) {
        // The view model is the context object of its action, so the connection ends if that
        // object is destroyed.
        menu.addAction(QStringLiteral("Unfriend"), friendVM, [friendVM, this] { friendVM->UnfriendBtn_Click(this); });
        if (friendVM->IsFollowed())
            menu.addAction(QStringLiteral("Unfollow"), friendVM, [friendVM] { friendVM->UnfollowBtn_Click(); });
        else
            menu.addAction(QStringLiteral("Follow"), friendVM, [friendVM] { friendVM->FollowBtn_Click(); });
    } else if (auto* request = dynamic_cast<FriendRequestVM*>(item.get())) {
        // An open request offers accept and decline, one that is already a friend offers unfriend.
        // The follow entry below is added in both cases.
        if (request->NotFriend()) {
            menu.addAction(QStringLiteral("Accept"), request, [request] { request->AcceptBtn_Click(); });
            menu.addAction(QStringLiteral("Decline"), request, [request] { request->DeclineBtn_Click(); });
        } else {
            menu.addAction(QStringLiteral("Unfriend"), request, [request, this] { request->UnfriendBtn_Click(this); });
        }
        if (request->IsFollowed())
            menu.addAction(QStringLiteral("Unfollow"), request, [request] { request->UnfollowBtn_Click(); });
        else
            menu.addAction(QStringLiteral("Follow"), request, [request] { request->FollowBtn_Click(); });
    }
    // exec blocks until the menu closes, so the local menu and item remain in scope while an
    // action runs.
    if (!menu.isEmpty())
        menu.exec(_gv->viewport()->mapToGlobal(position));
}

} // namespace Corvane
