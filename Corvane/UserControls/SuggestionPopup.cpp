/*
 * Sizes and positions a focusless list window from its entries and an anchor widget, so it must be
 * filled before Open or Place is called.
 */
#include "UserControls/SuggestionPopup.h"

#include <algorithm>

namespace Corvane {

SuggestionPopup::SuggestionPopup(int visibleRows, QWidget* parent) : QListWidget(parent), _visibleRows(visibleRows)
{
    setObjectName(QStringLiteral("SuggestionList"));
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* entry) {
        const int clicked = row(entry);
        if (clicked >= 0)
            emit EntryClicked(clicked);
    });
}

void SuggestionPopup::Open(QWidget* anchor, Side side)
{
    Place(anchor, side);
    show();
    raise();
}

void SuggestionPopup::Place(QWidget* anchor, Side side)
{
    // With five visible rows, three entries of 20 and a frame of 1, the height is 3 * 20 + 2 = 62;
    // placed above, the list starts 62 over the anchor's top.
    const int rows = std::min(_visibleRows, count());
    int height = 2 * frameWidth();
    for (int row = 0; row < rows; ++row)
        height += sizeHintForRow(row);
    const QPoint topLeft = anchor->mapToGlobal(QPoint(0, side == Side::Below ? anchor->height() : -height));
    setGeometry(QRect(topLeft, QSize(anchor->width(), height)));
}

int SuggestionPopup::MoveHighlight(int step)
{
    const int rows = count();
    if (rows == 0)
        return -1;
    // With four rows, 3 + 1 wraps to 0. No highlight is -1, so a step of -1 gives -2 and lands on
    // row 3.
    int row = currentRow() + step;
    row = row < 0 ? rows - 1 : row % rows;
    setCurrentRow(row);
    return row;
}

} // namespace Corvane
