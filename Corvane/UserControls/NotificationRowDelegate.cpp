/*
 * Draws a notification as an unread marker, a picture, a Markdown body and the time below it.
 * sizeHint and paint each build the body as a document with the same font and text width, so the
 * height reserved matches what is drawn; a change to one has to be made in the other. The rows
 * come from the model as items and are cast to NotificationVM, with the standard delegate
 * behaviour as fallback for another kind.
 */
#include "NotificationRowDelegate.h"

#include "Data/ItemList.h"
#include "Helpers/MarkdownDocument.h"
#include "Helpers/RemoteImages.h"
#include "ViewModels/NotificationVM.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>

#include <memory>

namespace Corvane {

namespace {

constexpr int Padding = 8;
constexpr int MarkerWidth = 4;
constexpr int PictureSize = 44;

std::shared_ptr<NotificationVM> rowOf(const QModelIndex& index)
{
    return std::dynamic_pointer_cast<NotificationVM>(index.data(ItemList::ItemRole).value<ItemPtr>());
}

// 4 + 8 + 44 + 8 gives 64: the marker, a gap, the picture and another gap. The marker's room is
// kept for read rows too, so the texts line up.
int textLeft()
{
    return MarkerWidth + Padding + PictureSize + Padding;
}

int textWidth(const QStyleOptionViewItem& option)
{
    // An option without a width is treated as 300 wide, which leaves 300 - 64 - 8 = 228 for the
    // text. The minimum of 80 keeps very narrow rows from getting a zero or negative text width.
    const int width = option.rect.width() > 0 ? option.rect.width() : 300;
    return std::max(80, width - textLeft() - Padding);
}

} // namespace

NotificationRowDelegate::NotificationRowDelegate(RemoteImages* images, QObject* parent)
    : QStyledItemDelegate(parent), _images(images)
{
}

void NotificationRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const auto row = rowOf(index);
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // With the text cleared, the style draws the row's background and its selected or hovered
    // look, but no text under the body. Clearing must follow initStyleOption, which fills the text
    // from the model.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    if (!row)
        return;

    painter->save();
    const QRect rect = option.rect;
    if (row->Unread())
        painter->fillRect(QRect(rect.left(), rect.top(), MarkerWidth, rect.height()), option.palette.highlight());

    // QPixmap expects a resource name with a leading colon rather than a qrc URL, so the path
    // /logo.png becomes :/logo.png.
    const QUrl thumbnail(row->Thumbnail());
    // The logo of a notification without a picture is packaged with the program.
    const QPixmap picture = thumbnail.scheme() == QLatin1String("qrc") ? QPixmap(QLatin1Char(':') + thumbnail.path())
                                                                        : _images->Get(thumbnail);
    const QRect pictureRect(rect.left() + MarkerWidth + Padding, rect.top() + Padding, PictureSize, PictureSize);
    // While there is no picture its place stays empty; one that exists is scaled to the square.
    if (!picture.isNull())
        painter->drawPixmap(pictureRect, picture);

    MarkdownDocument body(row->Body());
    body.setDefaultFont(option.font);
    body.setTextWidth(textWidth(option));
    // From here on the origin is the text's corner, because the document draws itself at 0, 0. The
    // marker and the picture use the row's coordinates and so have to be drawn before this.
    painter->translate(rect.left() + textLeft(), rect.top() + Padding);
    QAbstractTextDocumentLayout::PaintContext context;
    // Hands the row's palette to the document, which would otherwise use its default colours.
    context.palette = option.palette;
    body.documentLayout()->draw(painter, context);
    // Moves down by the body's real height, so the time sits right below it however many lines it
    // wraps to.
    painter->translate(0, body.size().height());
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->drawText(QRect(0, 0, textWidth(option), option.fontMetrics.height()), Qt::AlignLeft, row->Time());
    painter->restore();
}

QSize NotificationRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto row = rowOf(index);
    if (!row)
        return QStyledItemDelegate::sizeHint(option, index);
    MarkdownDocument body(row->Body());
    body.setDefaultFont(option.font);
    body.setTextWidth(textWidth(option));
    const int textHeight = static_cast<int>(body.size().height()) + option.fontMetrics.height();
    const int width = option.rect.width() > 0 ? option.rect.width() : textLeft() + textWidth(option) + Padding;
    // The picture sets the least height. A body of 20 with a time line of 16 makes 36, below 44,
    // so the row is 44 + 16 = 60 high; a body of 30 makes 46 and a row of 62.
    return {width, std::max(PictureSize, textHeight) + 2 * Padding};
}

} // namespace Corvane
