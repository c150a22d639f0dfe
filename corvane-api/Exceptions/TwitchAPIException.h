#pragma once

#include <QString>

#include <stdexcept>

namespace CorvaneApi::Exceptions {

// A failure of a service call reported with a message of its own.
class TwitchAPIException : public std::runtime_error {
public:
    explicit TwitchAPIException(const QString& message)
        : std::runtime_error(message.toStdString()), Message(message)
    {
    }

    QString Message;
};

} // namespace CorvaneApi::Exceptions
