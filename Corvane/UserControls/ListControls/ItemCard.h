#pragma once

#include <QFont>
#include <QRect>
#include <QString>

namespace Corvane {

class CardPainter;
class ItemVM;

// How one item template looks: its height for a width, its painting and its tooltip. Cards
// read the item when they paint, so a changed item shows its new values on the next paint.
class ItemCard {
public:
    virtual ~ItemCard() = default;

    virtual int HeightForWidth(int width, const QFont& font) const = 0;
    // `item` is of the kind the card is registered for.
    virtual void Paint(CardPainter& painter, const QRect& rect, const ItemVM& item) const = 0;
    virtual QString ToolTip(const ItemVM&) const { return {}; }
};

} // namespace Corvane
