#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

namespace Platform {

// How a content dialog was closed.
enum class ContentDialogResult {
    None,      // hidden, dismissed (Escape, the window's close button) or destroyed
    Primary,   // accepted
    Secondary, // reserved for dialogs with a second button
};

// A dialog shown without blocking: ShowAsync shows it and completes once it closes, whichever
// way it closes (Hide, accept or reject, the window's close button, Escape, or the dialog being
// destroyed), so an awaiting task never waits forever.
class ContentDialog : public QDialog {
    Q_OBJECT
public:
    explicit ContentDialog(QWidget* parent = nullptr);

    QCoro::Task<ContentDialogResult> ShowAsync();

    // Closes the dialog with ContentDialogResult::None.
    void Hide();

signals:
    void Closed(Platform::ContentDialogResult result);

public:
    void setVisible(bool visible) override;

protected:
    void done(int code) override;

private:
    ContentDialogResult _closingResult = ContentDialogResult::None;
};

} // namespace Platform
