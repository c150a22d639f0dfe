#pragma once

#include "UserControls/Chat/ChatItemTemplate.h"

class QLabel;

namespace Corvane {

// A notice text of the chat ("Welcome!", a notice of the service, the ban text), shown as it
// is, never as markup.
class NoticeTemplate : public ChatItemTemplate {
    Q_OBJECT
public:
    explicit NoticeTemplate(QWidget* parent = nullptr);

    ChatTemplateKind Kind() const override { return ChatTemplateKind::NoticeTemplate; }
    void Bind(const ChatItem& item) override;
    void Unbind() override;

    QLabel* Text() const { return _text; }

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* _text = nullptr;
};

} // namespace Corvane
