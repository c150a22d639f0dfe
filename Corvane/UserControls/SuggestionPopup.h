#pragma once

#include <QListWidget>

namespace Corvane {

// The list of suggestions a text box shows next to itself: a window of its own that never takes
// the focus, so typing goes on in the box. It is as wide as the box and as tall as its first few
// rows; the arrow keys of the box move its highlight round the entries.
class SuggestionPopup : public QListWidget {
    Q_OBJECT
public:
    enum class Side { Below, Above };

    SuggestionPopup(int visibleRows, QWidget* parent);

    // Sizes the list to the anchor's width and places it under or over the anchor, then shows it.
    void Open(QWidget* anchor, Side side);
    void Place(QWidget* anchor, Side side);

    // Moves the highlight by `step` rows, wrapping round the ends; from no highlight, a step down
    // reaches the first row and a step up the last. Returns the highlighted row, -1 when empty.
    int MoveHighlight(int step);

signals:
    // An entry was clicked; its row.
    void EntryClicked(int row);

private:
    int _visibleRows;
};

} // namespace Corvane
