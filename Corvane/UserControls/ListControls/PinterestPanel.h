#pragma once

#include <QLayout>
#include <QList>
#include <QMarginsF>
#include <QSizeF>

namespace Corvane {

enum class HorizontalAlignment { Stretch, Left, Center, Right };

// A staggered wall of cards: equal-width columns, each child going to the column that is
// shortest so far (the leftmost of the shortest on a tie), so cards of different heights pack
// without rows. Children are placed in child order; columns touch and the panel adds no
// spacing of its own.
//
// The alignment decides how the columns use the width: Stretch widens them to fill it, Left
// packs them from the left edge, Center and Right move the block of columns to the middle or
// the right. Set it on a widget like any layout; it is not virtualizing.
class PinterestPanel : public QLayout {
    Q_OBJECT
public:
    static constexpr double DefaultDesiredColumnWidth = 250.0;

    explicit PinterestPanel(QWidget* parent = nullptr);
    ~PinterestPanel() override;

    double DesiredColumnWidth() const { return _desiredColumnWidth; }
    void SetDesiredColumnWidth(double width);
    QMarginsF Padding() const { return _padding; }
    void SetPadding(const QMarginsF& padding);
    Corvane::HorizontalAlignment HorizontalAlignment() const { return _alignment; }
    void SetHorizontalAlignment(Corvane::HorizontalAlignment alignment);

    // The size the children need within `availableSize` (an unbounded side is infinity),
    // padding included. Never NaN: a usable width of zero or less gives one column of no
    // width; an unbounded width gives one column of the desired width per child.
    QSizeF MeasureOverride(const QSizeF& availableSize);
    // Places the children within `finalSize` (from the layout's origin) and returns it.
    QSizeF ArrangeOverride(const QSizeF& finalSize);
    // The column width chosen by the last pass.
    double ColumnWidth() const { return _columnWidth; }

    // Index of the smallest height, the first one among equals; throws std::out_of_range for
    // an empty list.
    static int GetColumnIndex(const QList<double>& columnHeights);

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    struct ColumnSet {
        double Width = 0;
        double Count = 1; // may exceed the children; only the first `Used` can receive one
        int Used = 1;
    };
    struct Placement {
        ColumnSet Columns;
        QList<QRectF> Rects; // per child, relative to the padding's corner
        double Height = 0;   // of the tallest column
    };

    ColumnSet ColumnsFor(double innerWidth) const;
    Placement Place(const QSizeF& size) const;
    double DesiredHeightOf(QLayoutItem* item, double width, double availableHeight) const;

    QList<QLayoutItem*> _items;
    double _desiredColumnWidth = DefaultDesiredColumnWidth;
    QMarginsF _padding;
    Corvane::HorizontalAlignment _alignment = Corvane::HorizontalAlignment::Stretch;
    double _columnWidth = 0;
};

} // namespace Corvane
