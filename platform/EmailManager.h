#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace Platform {

// A message the user finishes and sends in their own mail program.
struct EmailMessage {
    QStringList To;
    QString Subject;
    QString Body;
    // Paths of files to attach.
    QStringList Attachments;
};

// The compose window could not be opened; the text says why, for the user.
class EmailError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens a new message in the desktop's mail program. With xdg-email on the PATH it is run with
// an argument list (no shell, so no text of the message can become a command) and the message
// keeps its attachments; without it the message is opened as a mailto: address, which cannot
// carry attachments.
namespace EmailManager {

// Throws EmailError when neither way opens a compose window.
QCoro::Task<> ShowComposeNewEmailAsync(EmailMessage message);

// The arguments xdg-email is given for the message.
QStringList XdgEmailArguments(const EmailMessage& message);

} // namespace EmailManager

} // namespace Platform
