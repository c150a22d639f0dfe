/*
 * Assembles the shared body of an item control: a view filling a layout without margins, a
 * delegate that draws its rows, and an optional header above.
 */
#include "UserControls/ListControls/ItemsControl.h"

#include "ImageEx.h"

#include <QAbstractItemView>
#include <QVBoxLayout>

namespace Corvane::ItemsControl {

Body Build(QWidget* control, QAbstractItemView* view, TemplateDelegate::Shape shape, Platform::ImageEx& images)
{
    Body body;
    body.Layout = new QVBoxLayout(control);
    body.Layout->setContentsMargins(0, 0, 0, 0);
    body.Layout->setSpacing(0);
    view->setObjectName(QStringLiteral("GV"));
    view->setMouseTracking(true);
    body.Layout->addWidget(view, 1);
    // A view does not take ownership of its delegate, so the control is passed as the parent.
    body.Delegate = new TemplateDelegate(shape, images, control);
    view->setItemDelegate(body.Delegate);
    // The viewport is the connection's context, so a loader that outlives the view no longer calls
    // the lambda.
    QObject::connect(&images, &Platform::ImageEx::Loaded, view->viewport(), [view] { view->viewport()->update(); });
    return body;
}

void SetHeader(QVBoxLayout* layout, QPointer<QWidget>& shown, QWidget* header)
{
    // Without this test, setting the same header again would delete it and then insert the dead
    // widget.
    if (shown == header)
        return;
    delete shown;
    shown = header;
    if (header)
        layout->insertWidget(0, header);
}

void GV_ItemClick(const QModelIndex& index, ItemsControlKind kind)
{
    try {
        OpenItem(TemplateDelegate::ItemAt(index), kind);
    } catch (...) {
        // An item that cannot be read opens nothing.
    }
}

} // namespace Corvane::ItemsControl
