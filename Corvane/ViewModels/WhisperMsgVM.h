#pragma once

#include "Data/ChatMessage.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace Corvane {

// One message of a whisper conversation, as WhisperHelpers::ParseMsg made it.
class WhisperMsgVM {
public:
    explicit WhisperMsgVM(std::shared_ptr<CorvaneApi::Data::ChatMessage> data) : Data(std::move(data)) {}

    std::shared_ptr<CorvaneApi::Data::ChatMessage> Data;

    QString Id() const { return Data ? Data->Id : QString(); }
    QDateTime SentAt() const;
};

} // namespace Corvane
