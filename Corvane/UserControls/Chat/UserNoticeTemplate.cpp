/*
 * Stacks a notice text above an optional message control and keeps both in step with one notice.
 * Binding cuts the link to the previous notice, sets the text, creates, reuses or deletes the
 * message control, then places both by hand and announces the row height. Since the message
 * renders asynchronously, its ContentChanged reports lead to a new arrangement and another
 * announcement. Unbinding is binding to null.
 */
#include "UserControls/Chat/UserNoticeTemplate.h"

#include "UserControls/Chat/MessageTB.h"

#include <QLabel>

#include <algorithm>

namespace Corvane {

UserNoticeTemplate::UserNoticeTemplate(QWidget* parent) : ChatItemTemplate(parent), _text(new QLabel(this))
{
    _text->setTextFormat(Qt::PlainText);
    _text->setWordWrap(true);
    QFont noticeFont = _text->font();
    noticeFont.setItalic(true);
    _text->setFont(noticeFont);
    _text->setForegroundRole(QPalette::PlaceholderText);
}

void UserNoticeTemplate::Bind(const ChatItem& item)
{
    const auto* notice = std::get_if<std::shared_ptr<UserNoticeVM>>(&item);
    Bind(notice ? *notice : nullptr);
}

void UserNoticeTemplate::Bind(std::shared_ptr<UserNoticeVM> notice)
{
    // Cut before the old notice is let go, so its changes no longer reach this row. The connection
    // exists only while a notice is bound, which is why OnPropertyChanged uses _notice without a
    // null check.
    disconnect(_following);
    _notice = std::move(notice);
    if (_notice)
        _following = connect(_notice.get(), &ItemVM::PropertyChanged, this, &UserNoticeTemplate::OnPropertyChanged);
    _text->setText(_notice ? _notice->Data.Notice : QString());
    _text->setVisible(!_text->text().isEmpty());
    UpdateMessage();
    Arrange();
    emit RowHeightChanged();
}

void UserNoticeTemplate::Unbind()
{
    Bind(std::shared_ptr<UserNoticeVM>());
}

void UserNoticeTemplate::OnPropertyChanged(const QString& name)
{
    if (name == QLatin1String("IsDeletedMsg") && _msgTB)
        _msgTB->SetIsDeleted(_notice->IsDeletedMsg());
}

void UserNoticeTemplate::UpdateMessage()
{
    _rendering = false;
    if (!_notice || !_notice->HasMessage()) {
        // The control may be deleted during a render: MessageTB's coroutine checks its guard
        // before going on.
        delete _msgTB;
        _msgTB = nullptr;
        return;
    }
    if (!_msgTB) {
        _msgTB = new MessageTB(this);
        _msgTB->setObjectName(QStringLiteral("msgTB"));
        connect(_msgTB, &MessageTB::ContentChanged, this, [this] {
            // Setting a message first reports the emptied control; any later report is the
            // render.
            if (_emptying)
                _emptying = false;
            else
                _rendering = false;
            Arrange();
            emit RowHeightChanged();
        });
        _msgTB->show();
    }
    // The flag goes first: a render can finish at once, and it applies the flag it finds.
    _msgTB->SetIsDeleted(_notice->IsDeletedMsg());
    _rendering = true;
    // SetMessage reports the emptied control before it returns, and the finished render too if
    // that is immediate; the first report lowers _emptying, the second _rendering.
    _emptying = true;
    _msgTB->SetMessage(std::make_shared<CorvaneApi::Data::ChatMessage>(*_notice->Data.Message));
    _emptying = false;
}

int UserNoticeTemplate::TextHeight(int width) const
{
    // An empty text takes no height, so the message starts at the top of the row.
    return _text->text().isEmpty() ? 0 : _text->heightForWidth(width);
}

int UserNoticeTemplate::heightForWidth(int width) const
{
    return TextHeight(width) + (_msgTB ? _msgTB->heightForWidth(width) : 0);
}

QSize UserNoticeTemplate::sizeHint() const
{
    const int width = std::max(_text->sizeHint().width(), _msgTB ? _msgTB->sizeHint().width() : 0);
    return QSize(width, heightForWidth(width));
}

void UserNoticeTemplate::resizeEvent(QResizeEvent* event)
{
    ChatItemTemplate::resizeEvent(event);
    Arrange();
}

void UserNoticeTemplate::Arrange()
{
    const int textHeight = TextHeight(width());
    _text->setGeometry(0, 0, width(), textHeight);
    // Under a text 20 high the message starts at y 20; if it is 45 high, the row needs 65, the sum
    // heightForWidth returns.
    if (_msgTB)
        _msgTB->setGeometry(0, textHeight, width(), _msgTB->heightForWidth(width()));
}

} // namespace Corvane
