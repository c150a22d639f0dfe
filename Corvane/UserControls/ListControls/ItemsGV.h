#pragma once

#include "ViewModels/ItemVM.h"

#include <QPointer>
#include <QWidget>

class QAbstractItemModel;
class QVBoxLayout;

namespace Platform {
class AdaptiveGridView;
class ImageEx;
} // namespace Platform

namespace Corvane {

class TemplateDelegate;

// The grid of the browsing pages: cards of streams, hosted streams, videos, clips, categories,
// channels, friends and friend requests, each drawn by the card of its template, as many
// columns as the desired width allows, stretched to the width. A click opens the item (see
// ItemNavigation); the friend cards' actions are in their context menu.
//
// Pages are kept while the user is elsewhere: while the grid is hidden it lets go of its items
// source, and when it is shown again it takes it back and scrolls to where the user left it.
class ItemsGV : public QWidget {
    Q_OBJECT
public:
    // `images` defaults to the application's shared image loader.
    explicit ItemsGV(QWidget* parent = nullptr, Platform::ImageEx* images = nullptr);
    ~ItemsGV() override;

    // A list model whose rows carry an ItemPtr (ItemList, MyCollection). A source without a
    // parent becomes the grid's and is deleted when it is replaced or the grid goes; give it a
    // parent to keep it yourself. A different source starts at the top.
    QAbstractItemModel* ItemsSource() const { return _itemSource; }
    void SetItemsSource(QAbstractItemModel* source);

    double DesiredWidth() const;
    void SetDesiredWidth(double width);

    // A widget shown above the items; the grid owns it. None removes the one shown.
    QWidget* Header() const { return _header; }
    void SetHeader(QWidget* header);

    Platform::AdaptiveGridView* GV() const { return _gv; }
    // The scrolling element: the grid itself.
    Platform::AdaptiveGridView* SV() const { return _gv; }
    // The offset the grid comes back to.
    int RememberedVerticalOffset() const { return _verticalOffset; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ItemsGV_Loaded();
    void ItemsGV_Unloaded();
    void ShowContextMenu(const QPoint& position);
    ItemPtr FirstItem() const;
    void FollowSource();

    QVBoxLayout* _layout = nullptr;
    Platform::AdaptiveGridView* _gv = nullptr;
    TemplateDelegate* _delegate = nullptr;
    QPointer<QWidget> _header;
    QPointer<QAbstractItemModel> _itemSource;
    int _verticalOffset = 0;
    bool _reloaded = false;
};

} // namespace Corvane
