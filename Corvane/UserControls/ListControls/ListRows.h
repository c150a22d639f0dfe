#pragma once

#include "UserControls/ListControls/ItemCard.h"

namespace Corvane {

// The rows of the item list: a small picture on the left and the item's texts beside it.

// A found channel that is live (SearchChannelVM with a stream).
class LiveChannelRow : public ItemCard {
public:
    int HeightForWidth(int width, const QFont& font) const override;
    void Paint(CardPainter& painter, const QRect& rect, const ItemVM& item) const override;
};

// A found channel that is offline.
class ChannelRow : public ItemCard {
public:
    int HeightForWidth(int width, const QFont& font) const override;
    void Paint(CardPainter& painter, const QRect& rect, const ItemVM& item) const override;
};

class VideoRow : public ItemCard {
public:
    int HeightForWidth(int width, const QFont& font) const override;
    void Paint(CardPainter& painter, const QRect& rect, const ItemVM& item) const override;
};

class GameRow : public ItemCard {
public:
    int HeightForWidth(int width, const QFont& font) const override;
    void Paint(CardPainter& painter, const QRect& rect, const ItemVM& item) const override;
    QString ToolTip(const ItemVM& item) const override;
};

} // namespace Corvane
