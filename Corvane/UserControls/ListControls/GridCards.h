#pragma once

#include "UserControls/ListControls/ItemCard.h"

namespace Corvane {

// The cards of the item grid: a thumbnail on top (16:9, box art for categories) and the
// item's texts below it.

class StreamCard : public ItemCard {
public:
    int HeightForWidth(int width, const QFont& font) const override;
    void Paint(CardPainter& painter, const QRect& rect, const ItemVM& item) const override;
    QString ToolTip(const ItemVM& item) const override;
};

// As a stream, with the viewer count in plain digits.
class HostingCard : public ItemCard {
public:
    int HeightForWidth(int width, const QFont& font) const override;
    void Paint(CardPainter& painter, const QRect& rect, const ItemVM& item) const override;
    QString ToolTip(const ItemVM& item) const override;
};

class VideoCard : public ItemCard {
public:
    int HeightForWidth(int width, const QFont& font) const override;
    void Paint(CardPainter& painter, const QRect& rect, const ItemVM& item) const override;
    QString ToolTip(const ItemVM& item) const override;
};

class ClipCard : public ItemCard {
public:
    int HeightForWidth(int width, const QFont& font) const override;
    void Paint(CardPainter& painter, const QRect& rect, const ItemVM& item) const override;
};

class GameCard : public ItemCard {
public:
    int HeightForWidth(int width, const QFont& font) const override;
    void Paint(CardPainter& painter, const QRect& rect, const ItemVM& item) const override;
    QString ToolTip(const ItemVM& item) const override;
};

class UserCard : public ItemCard {
public:
    int HeightForWidth(int width, const QFont& font) const override;
    void Paint(CardPainter& painter, const QRect& rect, const ItemVM& item) const override;
};

// A friend (FriendVM) or a friend request (FriendRequestVM); their actions are in the grid's
// context menu.
class FriendCard : public ItemCard {
public:
    int HeightForWidth(int width, const QFont& font) const override;
    void Paint(CardPainter& painter, const QRect& rect, const ItemVM& item) const override;
};

} // namespace Corvane
