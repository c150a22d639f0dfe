#pragma once

#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace Corvane {

// The line a page tells how its load goes in: the message (StatusTB, plain text) and its
// "Try again" button (RetryBtn), both hidden while there is nothing to tell.
struct StatusLine {
    QLabel* Text = nullptr;
    QPushButton* Retry = nullptr;
    QHBoxLayout* Layout = nullptr;

    // "Loading…" while a load is on its way, without the button.
    void ShowLoading() const;
    // A load failed: the message and the button.
    void ShowFailure(const QString& message) const;
    void Hide() const;
};

StatusLine MakeStatusLine(QWidget* parent);

} // namespace Corvane
