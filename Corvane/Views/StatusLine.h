#pragma once

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace Corvane {

// The line a list page tells a failed load in: the message (StatusTB, plain text) and its
// "Try again" button (RetryBtn), both hidden until a load fails.
struct StatusLine {
    QLabel* Text = nullptr;
    QPushButton* Retry = nullptr;
    QHBoxLayout* Layout = nullptr;
};

StatusLine MakeStatusLine(QWidget* parent);

} // namespace Corvane
