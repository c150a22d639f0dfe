/*
 * Shows the text held by a chat item in one word-wrapped label, or an empty label when the item
 * holds another kind; the label is placed by hand, so the row takes its height from it directly.
 */
#include "UserControls/Chat/NoticeTemplate.h"

#include <QLabel>
#include <QResizeEvent>

namespace Corvane {

NoticeTemplate::NoticeTemplate(QWidget* parent) : ChatItemTemplate(parent), _text(new QLabel(this))
{
    _text->setTextFormat(Qt::PlainText);
    _text->setWordWrap(true);
    _text->setForegroundRole(QPalette::PlaceholderText);
}

void NoticeTemplate::Bind(const ChatItem& item)
{
    const auto* text = std::get_if<QString>(&item);
    _text->setText(text ? *text : QString());
    // Sent after the text is set, so a height asked for in response is the new one.
    emit RowHeightChanged();
}

void NoticeTemplate::Unbind()
{
    _text->clear();
}

int NoticeTemplate::heightForWidth(int width) const
{
    return _text->heightForWidth(width);
}

QSize NoticeTemplate::sizeHint() const
{
    return _text->sizeHint();
}

void NoticeTemplate::resizeEvent(QResizeEvent* event)
{
    ChatItemTemplate::resizeEvent(event);
    _text->setGeometry(0, 0, event->size().width(), event->size().height());
}

} // namespace Corvane
