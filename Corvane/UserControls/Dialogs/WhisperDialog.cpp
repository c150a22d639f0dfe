/*
 * Puts a whisper control, a title label that starts hidden and a close button in one dialog, and
 * leaves loading the conversation to the control.
 */
#include "UserControls/Dialogs/WhisperDialog.h"

#include "UserControls/WhisperMsgUC.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Corvane {

WhisperDialog::WhisperDialog(QWidget* parent) : Platform::ContentDialog(parent)
{
    setWindowTitle(tr("Whispers"));
    setMinimumSize(320, 480);
    auto* layout = new QVBoxLayout(this);
    TitleTB = new QLabel(this);
    TitleTB->setTextFormat(Qt::PlainText);
    TitleTB->hide();
    WhisperUC = new WhisperMsgUC(this);
    CloseBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("window-close")), tr("Close"), this);
    layout->addWidget(TitleTB);
    layout->addWidget(WhisperUC, 1);
    layout->addWidget(CloseBtn, 0, Qt::AlignRight);
    connect(CloseBtn, &QPushButton::clicked, this, &WhisperDialog::Hide);
}

// The thread id is taken by value, so the coroutine keeps its own copy while suspended.
QCoro::Task<> WhisperDialog::ShowAsync(QString threadId)
{
    // Shown before the load is awaited, so the window does not wait for the messages.
    show();
    co_await WhisperUC->LoadData(threadId);
}

} // namespace Corvane
