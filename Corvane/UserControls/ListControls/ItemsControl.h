#pragma once

#include "Helpers/ItemNavigation.h"
#include "UserControls/ListControls/TemplateDelegate.h"

#include <QPointer>

class QAbstractItemView;
class QModelIndex;
class QVBoxLayout;
class QWidget;

namespace Platform {
class ImageEx;
}

// What the item grid and the item list share: their body of one item view under an optional
// header, and what a click on an item does.
namespace Corvane::ItemsControl {

struct Body {
    QVBoxLayout* Layout = nullptr;
    TemplateDelegate* Delegate = nullptr;
};

// Lays `view` out to fill `control` as its item view "GV" (tracking the mouse for the cards'
// hover), drawn by a new delegate of `shape` (the caller gives it its cards), and repaints the
// view whenever `images` has loaded an image it may wait for.
Body Build(QWidget* control, QAbstractItemView* view, TemplateDelegate::Shape shape, Platform::ImageEx& images);

// Puts `header` above the items in place of `shown`, which is deleted; none removes it.
void SetHeader(QVBoxLayout* layout, QPointer<QWidget>& shown, QWidget* header);

// Opens the item at `index` as a click in a control of `kind` does (OpenItem); never throws.
void GV_ItemClick(const QModelIndex& index, ItemsControlKind kind);

} // namespace Corvane::ItemsControl
