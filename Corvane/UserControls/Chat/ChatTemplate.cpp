#include "UserControls/Chat/ChatTemplate.h"

#include "UserControls/Chat/MessageTB.h"

#include <QResizeEvent>

namespace Corvane {

ChatTemplate::ChatTemplate(QWidget* parent) : ChatItemTemplate(parent), _tb(new MessageTB(this))
{
    connect(_tb, &MessageTB::ContentChanged, this, [this] {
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
    disconnect(_following);
    _line = std::move(line);
    if (_line)
        _following = connect(_line.get(), &ItemVM::PropertyChanged, this, &ChatTemplate::OnPropertyChanged);
    ShowMessage();
    _tb->SetIsDeleted(_line && _line->IsDeletedMsg());
}

void ChatTemplate::Unbind()
{
    Bind(std::shared_ptr<ChatMessageVM>());
}

void ChatTemplate::OnPropertyChanged(const QString& name)
{
    if (name == QLatin1String("Data")) {
        ShowMessage();
        _tb->SetIsDeleted(_line->IsDeletedMsg());
    } else if (name == QLatin1String("IsDeletedMsg")) {
        _tb->SetIsDeleted(_line->IsDeletedMsg());
    }
}

void ChatTemplate::ShowMessage()
{
    auto message = _line ? _line->Data() : nullptr;
    const bool renders = message != nullptr;
    // Setting the message reports the emptied control at once; the rendered one follows.
    _tb->SetMessage(std::move(message));
    _rendering = renders;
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
