/*
 * Keeps a static table from id to open window. The constructor enters a window, and an accepted
 * close or the destructor takes it out, so lookups by id stop finding it even while its deletion
 * is pending.
 */
#include "SecondaryView.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace Platform {

SecondaryView* SecondaryView::CreateNewView()
{
    return new SecondaryView(_nextId++);
}

SecondaryView::SecondaryView(int id) : QWidget(nullptr, Qt::Window), _id(id)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _views.insert(_id, this);
}

SecondaryView::~SecondaryView()
{
    _views.remove(_id);
}

SecondaryView* SecondaryView::FromId(int id)
{
    return _views.value(id);
}

bool SecondaryView::SwitchTo(int id)
{
    SecondaryView* view = FromId(id);
    if (!view)
        return false;
    // show() alone would leave a minimized window minimized.
    if (view->isMinimized())
        view->showNormal();
    view->show();
    view->raise();
    view->activateWindow();
    return true;
}

void SecondaryView::SetContent(QWidget* content)
{
    // Without this test, setting the same widget again would delete the very widget being set.
    if (_content == content)
        return;
    delete _content;
    _content = content;
    if (content)
        layout()->addWidget(content);
}

void SecondaryView::SetPreferredMinSize(const QSize& size)
{
    setMinimumSize(size);
}

void SecondaryView::SetTitle(const QString& title)
{
    setWindowTitle(title);
}

bool SecondaryView::TryResizeView(const QSize& size)
{
    // With a minimum of 400x300, a request for 200x500 becomes 400x500; true means the window now
    // has that size.
    const QSize wanted = size.expandedTo(minimumSize());
    resize(wanted);
    return this->size() == wanted;
}

void SecondaryView::TryShowAsStandalone()
{
    show();
    raise();
    activateWindow();
}

void SecondaryView::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The flag keeps a second accepted close from raising Consolidated again.
    if (event->isAccepted() && !_consolidated) {
        _consolidated = true;
        // A closed window is gone for the program at once, though it is deleted later.
        _views.remove(_id);
        emit Consolidated();
    }
}

} // namespace Platform
