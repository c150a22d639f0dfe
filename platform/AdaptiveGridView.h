#pragma once

#include <QListView>
#include <QStyledItemDelegate>

#include <functional>

namespace Platform {

// A grid of equally sized items that fills its width: as many columns as the desired item
// width allows fit, and the items stretch so the columns use the whole width. The item height
// follows from the item width (16:9 unless the owner says otherwise).
//
// Any list model works; a model that loads incrementally (canFetchMore/fetchMore) is asked for
// more whenever the user scrolls to within one screen of the end.
class AdaptiveGridView : public QListView {
    Q_OBJECT
public:
    // The column count and item width for one available width.
    struct Columns {
        int Count = 1;
        int ItemWidth = 1;
        friend bool operator==(const Columns&, const Columns&) = default;
    };
    // At least one column; with no positive desired width (or none that fits) the single column
    // takes the whole width. The width left over after Count items (fewer than Count pixels)
    // stays empty on the right.
    static Columns ComputeColumns(int availableWidth, double desiredWidth);

    // The list view sizes each item by its delegate's size hint; this delegate's hint is the
    // grid cell, so items fill their cells. Delegates of the grid derive from it.
    class ItemDelegate : public QStyledItemDelegate {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    };

    explicit AdaptiveGridView(QWidget* parent = nullptr);

    double DesiredWidth() const { return _desiredWidth; }
    void SetDesiredWidth(double width);

    // The item height for an item width; 16:9 by default.
    void SetItemHeightForWidth(std::function<int(int)> heightForWidth);
    int ItemHeightForWidth(int width) const;

    // Recomputes the columns and the item size; the owner calls it when what the item height
    // depends on changed (resizes and the desired width do it themselves).
    void UpdateItemSize();
    Columns CurrentColumns() const { return _columns; }
    QSize ItemSize() const { return gridSize(); }

    // The vertical scroll position in pixels, and a jump to one (clamped to the content) that
    // lays the items out first, so it also works right after the model was set.
    int VerticalOffset() const;
    void ScrollToVerticalOffset(int offset);

    // Also deletes the selection model the view made for the previous model, which the list
    // view keeps otherwise (a grid whose model is set again and again would gather them).
    void setModel(QAbstractItemModel* model) override;

signals:
    // A click on an item, or Enter / Space on the current item.
    void ItemClick(const QModelIndex& index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int LayoutWidth() const;
    void FetchMoreNearEnd();

    double _desiredWidth = 250.0;
    std::function<int(int)> _heightForWidth;
    Columns _columns;
};

} // namespace Platform
