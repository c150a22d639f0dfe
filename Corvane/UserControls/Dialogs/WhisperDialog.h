#pragma once

#include "ContentDialog.h"

#include <QString>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

namespace Corvane {

class WhisperMsgUC;

// A whisper conversation in a dialog over the main window, for the console layout.
class WhisperDialog : public Platform::ContentDialog {
    Q_OBJECT
public:
    explicit WhisperDialog(QWidget* parent = nullptr);

    // Shows the dialog and the thread; completes once the thread has loaded, while the dialog
    // stays open until its close button.
    QCoro::Task<> ShowAsync(QString threadId);

    WhisperMsgUC* WhisperUC;
    QLabel* TitleTB;
    QPushButton* CloseBtn;
};

} // namespace Corvane
