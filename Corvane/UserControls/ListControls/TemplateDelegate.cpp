/*
 * Sizes, paints and explains the rows of an item view by passing the work to a card. Each request
 * reads the item from the model index, lets MySelector choose a template and looks up the card
 * registered for it. Cards have to be registered with SetCard before they can be found, and the
 * image loader is held by reference, so it must outlive the delegate.
 */
#include "UserControls/ListControls/TemplateDelegate.h"

#include "Data/ItemList.h"
#include "ImageEx.h"
#include "UserControls/ListControls/CardPainter.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace Corvane {

TemplateDelegate::TemplateDelegate(Shape shape, Platform::ImageEx& images, QObject* parent)
    : Platform::AdaptiveGridView::ItemDelegate(parent), _shape(shape), _images(images)
{
}

TemplateDelegate::~TemplateDelegate() = default;

void TemplateDelegate::SetCard(ItemTemplate itemTemplate, std::unique_ptr<ItemCard> card)
{
    // Registering a template again replaces its card. The hash needs values it can copy, hence the
    // shared pointer.
    _cards.insert(static_cast<int>(itemTemplate), std::shared_ptr<ItemCard>(std::move(card)));
}

ItemPtr TemplateDelegate::ItemAt(const QModelIndex& index)
{
    return index.data(ItemList::ItemRole).value<ItemPtr>();
}

const ItemCard* TemplateDelegate::CardFor(const ItemPtr& item) const
{
    const std::optional<ItemTemplate> chosen = MySelector::SelectTemplateCore(item);
    // The raw pointer stays valid because the hash keeps the card alive, until SetCard replaces
    // it. Callers dereference the item once they have a card, so the selector must choose no
    // template for a null item.
    return chosen ? _cards.value(static_cast<int>(*chosen)).get() : nullptr;
}

int TemplateDelegate::HeightForWidth(const ItemPtr& item, int width, const QFont& font) const
{
    const ItemCard* card = CardFor(item);
    return card ? card->HeightForWidth(width, font) : 0;
}

void TemplateDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ItemPtr item = ItemAt(index);
    const ItemCard* card = CardFor(item);
    if (!card)
        return;
    // The clip keeps a card from drawing over its neighbours; save and restore stop it and the
    // card's painter settings from reaching the next row.
    painter->save();
    painter->setClipRect(option.rect);
    CardPainter cardPainter(*painter, option, _images);
    card->Paint(cardPainter, option.rect, *item);
    painter->restore();
}

QSize TemplateDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (_shape == Shape::Grid)
        return Platform::AdaptiveGridView::ItemDelegate::sizeHint(option, index);
    // The list view stretches rows across its width; the height is the card's.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const int width = view ? view->viewport()->width() : option.rect.width();
    // The least height is one pixel, which is what an item without a card gets in place of 0.
    return { 1, std::max(HeightForWidth(ItemAt(index), width, option.font), 1) };
}

bool TemplateDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return Platform::AdaptiveGridView::ItemDelegate::helpEvent(event, view, option, index);
    const ItemPtr item = ItemAt(index);
    const ItemCard* card = CardFor(item);
    const QString tip = card ? card->ToolTip(*item) : QString();
    if (tip.isEmpty()) {
        // Removes a tip left over from another row when this one has none.
        QToolTip::hideText();
    } else {
        // Escaped inside rich text, so a tag from the service shows as written and never as markup.
        QToolTip::showText(event->globalPos(), QStringLiteral("<qt>%1</qt>").arg(tip.toHtmlEscaped()), view,
                           option.rect);
    }
    // Marks the event as handled, whether a tip was shown or hidden.
    return true;
}

} // namespace Corvane
