#include "ContentDialog.h"

#include "SignalWaiter.h"

namespace Platform {

ContentDialog::ContentDialog(QWidget* parent)
    : QDialog(parent)
{
    setModal(true);
}

QCoro::Task<ContentDialogResult> ContentDialog::ShowAsync()
{
    show();
    const auto closed = co_await WaitForSignal(this, &ContentDialog::Closed);
    co_return closed ? std::get<0>(*closed) : ContentDialogResult::None;
}

void ContentDialog::Hide()
{
    done(QDialog::Rejected);
}

void ContentDialog::done(int code)
{
    _closingResult = code == QDialog::Accepted ? ContentDialogResult::Primary : ContentDialogResult::None;
    QDialog::done(code);
    _closingResult = ContentDialogResult::None;
}

// Every way of closing ends in hiding the dialog, so this is where Closed is raised.
void ContentDialog::setVisible(bool visible)
{
    const bool wasVisible = isVisible();
    QDialog::setVisible(visible);
    if (wasVisible && !visible)
        emit Closed(_closingResult);
}

} // namespace Platform
