#pragma once

#include "AdaptiveGridView.h"
#include "Selectors/MySelector.h"
#include "UserControls/ListControls/ItemCard.h"

#include <QHash>

#include <memory>

namespace Platform {
class ImageEx;
}

namespace Corvane {

// Paints each row of an item list with the card of the template MySelector picks for its item
// (the row's ItemPtr, role ItemList::ItemRole). An item without a template, or whose template
// has no card here, is left blank.
//
// In a grid every cell has the grid's size; in a list each row is as high as its card and as
// wide as the list.
class TemplateDelegate : public Platform::AdaptiveGridView::ItemDelegate {
    Q_OBJECT
public:
    enum class Shape { Grid, List };

    TemplateDelegate(Shape shape, Platform::ImageEx& images, QObject* parent = nullptr);
    ~TemplateDelegate() override;

    void SetCard(ItemTemplate itemTemplate, std::unique_ptr<ItemCard> card);
    const ItemCard* CardFor(const ItemPtr& item) const;
    // The card height of the item at that width; 0 when it has no card.
    int HeightForWidth(const ItemPtr& item, int width, const QFont& font) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    static ItemPtr ItemAt(const QModelIndex& index);

private:
    Shape _shape;
    Platform::ImageEx& _images;
    QHash<int, std::shared_ptr<ItemCard>> _cards;
};

} // namespace Corvane
