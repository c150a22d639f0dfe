#include "WhisperRowDelegate.h"

#include "Data/ItemList.h"
#include "ViewModels/WhisperThreadVM.h"

#include <QApplication>
#include <QPainter>

#include <memory>

namespace Corvane {

namespace {

constexpr int Padding = 8;
constexpr int MarkerWidth = 4;

std::shared_ptr<WhisperThreadVM> rowOf(const QModelIndex& index)
{
    return std::dynamic_pointer_cast<WhisperThreadVM>(index.data(ItemList::ItemRole).value<ItemPtr>());
}

} // namespace

WhisperRowDelegate::WhisperRowDelegate(const QString* viewerLogin, QObject* parent)
    : QStyledItemDelegate(parent), _viewerLogin(viewerLogin)
{
}

void WhisperRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
    const auto row = rowOf(index);
    if (!row || !row->Data)
        return;

    painter->save();
    const QRect rect = option.rect.adjusted(MarkerWidth + Padding, Padding / 2, -Padding, -Padding / 2);
    if (row->HasUnreadMsg())
        painter->fillRect(QRect(option.rect.left(), option.rect.top(), MarkerWidth, option.rect.height()),
                          option.palette.highlight());
    const auto participant = row->Participant(*_viewerLogin);
    const QString count = QString::number(row->Data->UnreadMessagesCount);
    const int lineHeight = option.fontMetrics.height();
    QFont name = option.font;
    name.setWeight(QFont::DemiBold);
    painter->setFont(name);
    painter->drawText(QRect(rect.left(), rect.top(), rect.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      participant ? participant->DisplayName : QString());
    painter->drawText(QRect(rect.left(), rect.top(), rect.width(), lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                      count);
    QFont message = option.font;
    message.setWeight(row->FontWeight());
    painter->setFont(message);
    const auto last = row->LastMessage();
    const QString text = last && last->Content ? last->Content->ContentContent : QString();
    painter->drawText(QRect(rect.left(), rect.top() + lineHeight, rect.width(), lineHeight),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(text.simplified(), Qt::ElideRight, rect.width()));
    painter->restore();
}

QSize WhisperRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {std::max(option.rect.width(), 200), 2 * option.fontMetrics.height() + Padding};
}

} // namespace Corvane
