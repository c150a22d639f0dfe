#pragma once

#include "UserControls/Chat/ChatItemTemplate.h"

#include <QMetaObject>

#include <memory>

namespace Corvane {

class MessageTB;

// A chat line: its message control shows the line's message and follows the line's changes
// (a new message, a deletion by a moderator).
class ChatTemplate : public ChatItemTemplate {
    Q_OBJECT
public:
    explicit ChatTemplate(QWidget* parent = nullptr);

    ChatTemplateKind Kind() const override { return ChatTemplateKind::ChatTemplate; }
    void Bind(const ChatItem& item) override;
    void Unbind() override;
    bool IsMeasured() const override { return !_rendering; }

    void Bind(std::shared_ptr<ChatMessageVM> line);
    const std::shared_ptr<ChatMessageVM>& Item() const { return _line; }
    MessageTB* Message() const { return _tb; }

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnPropertyChanged(const QString& name);
    void ShowMessage();

    MessageTB* _tb = nullptr;
    std::shared_ptr<ChatMessageVM> _line;
    QMetaObject::Connection _following;
    bool _rendering = false;
    bool _emptying = false; // a message is being set
};

} // namespace Corvane
