#pragma once

#include "Data/ChatItemsModel.h"
#include "Selectors/ChatSelector.h"

#include <QWidget>

namespace Corvane {

// The widget that shows one entry of the chat list. The list keeps a few of each kind and
// binds them to whichever entries are on screen, so a template shows one entry at a time and
// lets go of it completely when it is unbound.
class ChatItemTemplate : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual ChatTemplateKind Kind() const = 0;

    // Shows `item`, which is of this template's kind, in place of the entry shown before.
    virtual void Bind(const ChatItem& item) = 0;
    // Shows nothing and stops following the entry.
    virtual void Unbind() = 0;

    // False while the entry is still being made ready to show (a message renders), so its
    // height is not known yet.
    virtual bool IsMeasured() const { return true; }

    bool hasHeightForWidth() const override { return true; }

signals:
    // The height for a given width may have changed.
    void RowHeightChanged();
};

} // namespace Corvane
