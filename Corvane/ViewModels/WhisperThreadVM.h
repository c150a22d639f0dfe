#pragma once

#include "Data/ChatMessage.h"
#include "GplData/Models/WhisperThread.h"
#include "ViewModels/ItemVM.h"

#include <QFont>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace Corvane {

// One whisper thread of the whisper list. The list changes Data in place when a whisper
// arrives or the thread is read, then calls NotifyChanges.
class WhisperThreadVM : public ItemVM {
    Q_OBJECT
public:
    explicit WhisperThreadVM(std::shared_ptr<CorvaneApi::GplData::Models::WhisperThread> data = nullptr)
        : Data(std::move(data))
    {
    }

    std::shared_ptr<CorvaneApi::GplData::Models::WhisperThread> Data;

    QString ItemId() const override;
    bool HasUnreadMsg() const;
    // Bold while the thread has unread messages.
    QFont::Weight FontWeight() const;
    // The newest message: the first of the thread's message edges (newest first); null when
    // the thread carries none.
    std::shared_ptr<CorvaneApi::GplData::Models::ThreadMessage> LastMessage() const;
    // The newest message as the message control shows it: text and emotes, no name.
    std::shared_ptr<CorvaneApi::Data::ChatMessage> LastMsg() const;
    // The first participant other than the signed-in viewer (`viewerLogin`).
    std::optional<CorvaneApi::GplData::Models::Participant> Participant(const QString& viewerLogin) const;

    // Announces "HasUnreadMsg", "FontWeight" and "LastMsg", in this order.
    void NotifyChanges();

    // Archives the thread; once the service confirms, asks its list to remove the row. A
    // refused request is swallowed and the row stays.
    QCoro::Task<> Archive_Click();
};

} // namespace Corvane
