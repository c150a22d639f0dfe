/*
 * Feeds one message control from whichever line is bound, and sorts the control's content reports
 * into emptied and rendered, which decides whether the row counts as measured.
 */
#include "UserControls/Chat/ChatTemplate.h"

#include "UserControls/Chat/MessageTB.h"

#include <QResizeEvent>

namespace Corvane {

ChatTemplate::ChatTemplate(QWidget* parent) : ChatItemTemplate(parent), _tb(new MessageTB(this))
{
    connect(_tb, &MessageTB::ContentChanged, this, [this] {
        // Setting a message first reports the emptied control; any later report is the render.
        if (_emptying)
            _emptying = false;
        else
            _rendering = false;
        emit RowHeightChanged();
    });
}

void ChatTemplate::Bind(const ChatItem& item)
{
    const auto* line = std::get_if<std::shared_ptr<ChatMessageVM>>(&item);
    Bind(line ? *line : nullptr);
}

void ChatTemplate::Bind(std::shared_ptr<ChatMessageVM> line)
{
    // Without this a reused template would still react to changes of its former line.
    disconnect(_following);
    _line = std::move(line);
    if (_line)
        _following = connect(_line.get(), &ItemVM::PropertyChanged, this, &ChatTemplate::OnPropertyChanged);
    // The flag goes first: a render can finish at once, and it applies the flag it finds.
    _tb->SetIsDeleted(_line && _line->IsDeletedMsg());
    ShowMessage();
}

void ChatTemplate::Unbind()
{
    Bind(std::shared_ptr<ChatMessageVM>());
}

void ChatTemplate::OnPropertyChanged(const QString& name)
{
    if (name == QLatin1String("Data"))
        ShowMessage();
    else if (name == QLatin1String("IsDeletedMsg"))
        _tb->SetIsDeleted(_line->IsDeletedMsg());
}

void ChatTemplate::ShowMessage()
{
    auto message = _line ? _line->Data() : nullptr;
    // Without a message there is no render to wait for, so the row counts as measured at once.
    _rendering = message != nullptr;
    // The first report inside SetMessage clears this flag; a second one within the same call is a
    // render that finished immediately. Resetting it after the call covers a control that reports
    // nothing, so that a later render is not mistaken for the emptying.
    _emptying = true;
    _tb->SetMessage(std::move(message));
    _emptying = false;
}

int ChatTemplate::heightForWidth(int width) const
{
    return _tb->heightForWidth(width);
}

QSize ChatTemplate::sizeHint() const
{
    return _tb->sizeHint();
}

void ChatTemplate::resizeEvent(QResizeEvent* event)
{
    ChatItemTemplate::resizeEvent(event);
    _tb->setGeometry(0, 0, event->size().width(), event->size().height());
}

} // namespace Corvane
