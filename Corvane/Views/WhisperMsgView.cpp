/*
 * Hosts one conversation in a page and keeps the global table of open conversation windows in step
 * when its window closes.
 */
#include "Views/WhisperMsgView.h"

#include "Data/Global.h"
#include "SecondaryView.h"
#include "UserControls/WhisperMsgUC.h"

#include <QVBoxLayout>

namespace Corvane {

WhisperMsgView::WhisperMsgView(QWidget* parent) : Platform::Page(parent), WhisperUC(new WhisperMsgUC(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WhisperUC);
}

void WhisperMsgView::OnNavigatedTo(const Platform::NavigationEventArgs& e)
{
    Platform::Page::OnNavigatedTo(e);
    ThreadID = e.Parameter.toString();
    // The page may be navigated again in the same window, and the unique connection keeps the
    // handler from being attached twice. In any other kind of window the cast gives null and
    // nothing is connected.
    if (auto* view = qobject_cast<Platform::SecondaryView*>(window()))
        connect(view, &Platform::SecondaryView::Consolidated, this, &WhisperMsgView::WhisperMsgView_Consolidated,
                Qt::UniqueConnection);
    WhisperUC->LoadData(ThreadID);
}

void WhisperMsgView::WhisperMsgView_Consolidated()
{
    const auto* view = qobject_cast<Platform::SecondaryView*>(window());
    const auto entry = Global::Views.constFind(ThreadID);
    // Only this window's own entry: a newer window of the thread keeps its place.
    if (view && entry != Global::Views.cend() && *entry == view->Id())
        Global::Views.remove(ThreadID);
}

} // namespace Corvane
