#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace Platform {

// A command of a message dialog: its label and the id the caller gets back when it is chosen.
struct UICommand {
    QString Label;
    int Id = 0;
};

// A message with a title and a row of commands, shown without blocking. ShowAsync completes
// with the chosen command, or with the cancel command when the dialog is dismissed (Escape, the
// window's close button); nullopt when there is no cancel command or the dialog was destroyed.
class MessageDialog : public QObject {
    Q_OBJECT
public:
    MessageDialog(QString content, QString title = {}, QWidget* parent = nullptr);
    ~MessageDialog() override;

    QList<UICommand>& Commands() { return _commands; }
    void SetDefaultCommandIndex(int index) { _defaultIndex = index; }
    void SetCancelCommandIndex(int index) { _cancelIndex = index; }

    QCoro::Task<std::optional<UICommand>> ShowAsync();

    // The box while it is shown, for keyboard users of the tests and for the dialog's owner.
    QMessageBox* Box() const { return _box; }

private:
    QString _content;
    QString _title;
    QPointer<QWidget> _parent;
    QList<UICommand> _commands;
    int _defaultIndex = 0;
    int _cancelIndex = -1;
    QPointer<QMessageBox> _box;
};

} // namespace Platform
