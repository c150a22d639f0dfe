#include "UserControls/Chat/LiveChat.h"

#include <QMetaObject>

#include <algorithm>

namespace Corvane {

namespace {

constexpr int MaxUsers = 20;

using CorvaneApi::Data::ChatMessage;
using CorvaneApi::Data::UserNotice;

} // namespace

void LiveChat::Enqueue(Source from, const CorvaneApi::LiveChat::ChatEvent& event)
{
    const quint64 generation = from == Source::Live ? _liveGeneration : _rechatGeneration;
    _pending.append(PendingEvent { generation, from, event });
    if (_drainQueued)
        return;
    // Everything that arrives before the queued call runs is taken in the same batch.
    _drainQueued = true;
    QMetaObject::invokeMethod(this, &LiveChat::DrainPending, Qt::QueuedConnection);
}

void LiveChat::DrainPending()
{
    _drainQueued = false;
    const QList<PendingEvent> events = std::exchange(_pending, {});
    QList<Draft> batch;
    for (const PendingEvent& pending : events) {
        // Events of an earlier load belong to a list that is gone.
        if (pending.Generation != _loadGeneration)
            continue;
        try {
            TakeEvent(pending, batch);
        } catch (...) {
            // The event is lost; the list stays as it was.
        }
    }
    AppendBatch(std::move(batch));
}

void LiveChat::TakeEvent(const PendingEvent& pending, QList<Draft>& batch)
{
    if (pending.From == Source::Seek) {
        // The replay starts over at the new position.
        _msgs->Clear();
        batch.clear();
        return;
    }
    const bool live = pending.From == Source::Live;
    const auto& event = pending.Event;
    if (const auto* message = std::get_if<ChatMessage>(&event)) {
        batch.append(Draft { *message });
        if (live)
            AddUser(message->DisplayName);
    } else if (const auto* notice = std::get_if<UserNotice>(&event)) {
        batch.append(Draft { *notice });
        if (live && notice->Message)
            AddUser(notice->Message->DisplayName);
    } else if (const auto* clearMsg = std::get_if<CorvaneApi::Data::ClearMsg>(&event)) {
        ClearMsg(clearMsg->MsgId, batch);
    } else if (const auto* clearChat = std::get_if<CorvaneApi::Data::ClearChat>(&event)) {
        ClearChat(clearChat->UserId, batch);
    } else if (const auto* text = std::get_if<QString>(&event)) {
        batch.append(Draft { *text });
    }
    // The empty event (a user notice without a text of its own) shows nothing.
}

void LiveChat::AddUser(const QString& displayName)
{
    const QString name = displayName.toLower();
    if (name.isEmpty() || _users.contains(name))
        return;
    _users.append(name);
    if (_users.size() > MaxUsers)
        _users.removeFirst();
}

void LiveChat::ClearMsg(const QString& msgId, QList<Draft>& batch)
{
    // The first chat line with that id, the lines shown coming before the batch; a user
    // notice's message only when no chat line has it.
    for (const ChatItem& item : _msgs->Items()) {
        const auto* line = std::get_if<std::shared_ptr<ChatMessageVM>>(&item);
        if (line && (*line)->Data() && (*line)->Data()->Id == msgId) {
            (*line)->SetIsDeletedMsg(true);
            return;
        }
    }
    for (Draft& draft : batch) {
        const auto* line = std::get_if<ChatMessage>(&draft.Line);
        if (line && line->Id == msgId) {
            draft.Deleted = true;
            return;
        }
    }
    for (const ChatItem& item : _msgs->Items()) {
        const auto* notice = std::get_if<std::shared_ptr<UserNoticeVM>>(&item);
        if (notice && (*notice)->Data.Message && (*notice)->Data.Message->Id == msgId) {
            (*notice)->SetIsDeletedMsg(true);
            return;
        }
    }
    for (Draft& draft : batch) {
        const auto* notice = std::get_if<UserNotice>(&draft.Line);
        if (notice && notice->Message && notice->Message->Id == msgId) {
            draft.Deleted = true;
            return;
        }
    }
}

void LiveChat::ClearChat(const QString& userId, QList<Draft>& batch)
{
    // A clear of the whole chat names nobody and marks nothing.
    if (userId.isEmpty())
        return;
    for (const ChatItem& item : _msgs->Items()) {
        const auto* line = std::get_if<std::shared_ptr<ChatMessageVM>>(&item);
        if (line && (*line)->Data() && (*line)->Data()->UserId == userId && !(*line)->IsDeletedMsg())
            (*line)->SetIsDeletedMsg(true);
    }
    for (Draft& draft : batch) {
        const auto* line = std::get_if<ChatMessage>(&draft.Line);
        if (line && line->UserId == userId)
            draft.Deleted = true;
    }
}

void LiveChat::AppendBatch(QList<Draft> batch)
{
    if (batch.isEmpty())
        return;
    // Reaching the cap leaves one line less than it, as trimming after each line would.
    const int shown = _msgs->Count();
    const int total = shown + static_cast<int>(batch.size());
    int keepFromBatch = static_cast<int>(batch.size());
    if (total >= _maxItemsCount) {
        const int kept = _maxItemsCount - 1;
        keepFromBatch = std::min(keepFromBatch, kept);
        _msgs->RemoveFirst(shown - (kept - keepFromBatch));
    }
    QList<ChatItem> items;
    items.reserve(keepFromBatch);
    for (qsizetype i = batch.size() - keepFromBatch; i < batch.size(); ++i) {
        Draft& draft = batch[i];
        if (auto* message = std::get_if<ChatMessage>(&draft.Line)) {
            auto vm = std::make_shared<ChatMessageVM>(std::make_shared<ChatMessage>(std::move(*message)));
            if (draft.Deleted)
                vm->SetIsDeletedMsg(true);
            items.append(std::move(vm));
        } else if (auto* notice = std::get_if<UserNotice>(&draft.Line)) {
            auto vm = std::make_shared<UserNoticeVM>(std::move(*notice));
            if (draft.Deleted)
                vm->SetIsDeletedMsg(true);
            items.append(std::move(vm));
        } else {
            items.append(std::get<QString>(draft.Line));
        }
    }
    _msgs->Append(items);
}

} // namespace Corvane
