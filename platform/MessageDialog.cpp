/*
 * Shows a message box without blocking and turns the way it closes into one of the caller's
 * commands. ShowAsync fills the box from the members, opens it and suspends until it finishes.
 * After that it works only on locals, because the dialog may be destroyed during the wait.
 */
#include "MessageDialog.h"

#include "SignalWaiter.h"

#include <QPushButton>

namespace Platform {

MessageDialog::MessageDialog(QString content, QString title, QWidget* parent)
    : _content(std::move(content)), _title(std::move(title)), _parent(parent)
{
}

MessageDialog::~MessageDialog()
{
    delete _box.data();
}

QCoro::Task<std::optional<UICommand>> MessageDialog::ShowAsync()
{
    QPointer<MessageDialog> self(this);
    auto* box = new QMessageBox(_parent);
    _box = box;
    box->setWindowTitle(_title);
    // Service text can reach a dialog (a friend's name in a title); it is never markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(_content);
    if (_commands.isEmpty())
        _commands.append({ QStringLiteral("Close"), 0 });
    QList<QAbstractButton*> buttons;
    for (const auto& command : std::as_const(_commands))
        buttons.append(box->addButton(command.Label, QMessageBox::ActionRole));
    if (_defaultIndex >= 0 && _defaultIndex < buttons.size())
        box->setDefaultButton(static_cast<QPushButton*>(buttons[_defaultIndex]));
    if (_cancelIndex >= 0 && _cancelIndex < buttons.size())
        box->setEscapeButton(buttons[_cancelIndex]);
    const QList<UICommand> commands = _commands;
    const int cancelIndex = _cancelIndex;

    // Turns null if the box is deleted during the wait, so the clicked button is read only from a
    // living box.
    QPointer<QMessageBox> shown(box);
    box->open();
    const auto finished = co_await WaitForSignal(box, &QMessageBox::finished);

    int index = -1;
    if (shown) {
        // Buttons were added in command order, so the clicked one's position is its command's
        // index, or -1 when there is none.
        index = static_cast<int>(buttons.indexOf(shown->clickedButton()));
        shown->deleteLater();
    }
    if (index < 0 && finished)
        index = cancelIndex;
    if (index < 0 || index >= commands.size())
        co_return std::nullopt;
    co_return commands[index];
}

} // namespace Platform
