#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace Corvane {

// What the player shows over the last frame once a recorded video or a clip has played to its
// end: that it ended, and a button that plays it again from the start.
class EndedOverlay : public QWidget {
    Q_OBJECT
public:
    explicit EndedOverlay(QWidget* parent = nullptr);

    QPushButton* ReplayBtn() const { return _replayBtn; }

signals:
    void ReplayRequested();

private:
    QLabel* _text = nullptr;
    QPushButton* _replayBtn = nullptr;
};

} // namespace Corvane
