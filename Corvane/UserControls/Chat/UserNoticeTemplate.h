#pragma once

#include "UserControls/Chat/ChatItemTemplate.h"

#include <QMetaObject>

#include <memory>

class QLabel;

namespace Corvane {

class MessageTB;

// A user notice: the notice text, and below it the message the user attached. The message
// control "msgTB" exists only while the notice has a message; a deletion by a moderator
// changes the message, never the notice text.
class UserNoticeTemplate : public ChatItemTemplate {
    Q_OBJECT
public:
    explicit UserNoticeTemplate(QWidget* parent = nullptr);

    ChatTemplateKind Kind() const override { return ChatTemplateKind::UserNoticeTemplate; }
    void Bind(const ChatItem& item) override;
    void Unbind() override;
    bool IsMeasured() const override { return !_rendering; }

    void Bind(std::shared_ptr<UserNoticeVM> notice);
    const std::shared_ptr<UserNoticeVM>& Item() const { return _notice; }

    QLabel* NoticeText() const { return _text; }
    // The attached message's control; null while the notice has no message.
    MessageTB* MsgTB() const { return _msgTB; }

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnPropertyChanged(const QString& name);
    void UpdateMessage();
    int TextHeight(int width) const;
    void Arrange();

    QLabel* _text = nullptr;
    MessageTB* _msgTB = nullptr;
    std::shared_ptr<UserNoticeVM> _notice;
    QMetaObject::Connection _following;
    bool _rendering = false;
    bool _emptying = false; // a message is being set
};

} // namespace Corvane
