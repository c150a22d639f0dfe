#pragma once

#include "Page.h"

#include <QString>

namespace Corvane {

class WhisperMsgUC;

// The page of a conversation window: it shows the thread it is navigated to (its id as the
// parameter). When the window closes, the thread is no longer listed among the open
// conversations, so the next click on it opens a new window.
class WhisperMsgView : public Platform::Page {
    Q_OBJECT
public:
    explicit WhisperMsgView(QWidget* parent = nullptr);

    QString ThreadID;
    WhisperMsgUC* WhisperUC;

protected:
    void OnNavigatedTo(const Platform::NavigationEventArgs& e) override;

private:
    void WhisperMsgView_Consolidated();
};

} // namespace Corvane
