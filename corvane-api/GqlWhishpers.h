#pragma once

#include "GplData/Models/WhisperThread.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The signed-in user's whispers: the thread list, one thread's messages, sending, and marking
// threads read or archived. Every change fails when the service refuses it.
namespace CorvaneApi::Gql::Whishpers {

// Marks every thread as read.
QCoro::Task<> MarkAllAsRead(QString clientId);

// Marks the thread read up to the message `lastReadMessageID`.
QCoro::Task<> MarkThreadAsRead(QString threadId, QString lastReadMessageID, QString clientId);

// Archives the thread.
QCoro::Task<> ArchiveThread(QString threadId, QString clientId);

// One page of the thread list (no cursor asks for the first); null when the service has none.
// Fails when nobody is signed in.
QCoro::Task<std::shared_ptr<GplData::Models::WhisperThreads>> GetThreads(QString clientId,
                                                                          std::optional<QString> cursor);

// The thread with one page of its messages, newest first (no cursor asks for the newest page;
// the last edge's cursor asks for the next older one); null when there is no such thread.
QCoro::Task<std::shared_ptr<GplData::Models::WhisperThread>> GetMessages(QString threadId, QString clientId,
                                                                          std::optional<QString> cursor);

// Sends a whisper with a fresh nonce and gives the message as the service stored it, or null
// when it was not sent, whatever the reason (refused, no answer, a reply without the message).
QCoro::Task<std::shared_ptr<GplData::Models::ThreadMessage>> SendMessage(QString message, QString recipientUserID,
                                                                          QString clientId);

} // namespace CorvaneApi::Gql::Whishpers
