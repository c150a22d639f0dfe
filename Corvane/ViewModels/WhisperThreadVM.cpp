/*
 * Derives what a whisper row shows from the shared thread data on each call. Nothing is cached, so
 * a change of Data reaches the screen only when NotifyChanges follows it. Archiving is a coroutine
 * that ends in RemoveRequested.
 */
#include "ViewModels/WhisperThreadVM.h"

#include "ApiHelpers.h"
#include "GqlWhishpers.h"
#include "Helpers/WhisperHelpers.h"

#include <QPointer>

namespace Corvane {

QString WhisperThreadVM::ItemId() const
{
    return Data ? Data->Id : QString();
}

bool WhisperThreadVM::HasUnreadMsg() const
{
    return Data && Data->UnreadMessagesCount > 0;
}

QFont::Weight WhisperThreadVM::FontWeight() const
{
    return HasUnreadMsg() ? QFont::Bold : QFont::Normal;
}

std::shared_ptr<CorvaneApi::GplData::Models::ThreadMessage> WhisperThreadVM::LastMessage() const
{
    // Messages can be null as well as empty; both mean there is no newest message.
    if (!Data || !Data->Messages || Data->Messages->Edges.isEmpty())
        return nullptr;
    return Data->Messages->Edges.front().Node;
}

std::shared_ptr<CorvaneApi::Data::ChatMessage> WhisperThreadVM::LastMsg() const
{
    const auto last = LastMessage();
    return last ? WhisperHelpers::ParseMsg(last, std::nullopt) : nullptr;
}

std::optional<CorvaneApi::GplData::Models::Participant> WhisperThreadVM::Participant(const QString& viewerLogin) const
{
    if (!Data)
        return std::nullopt;
    // Compared by login, so a thread that lists only the viewer gives nullopt.
    for (const auto& participant : Data->Participants) {
        if (participant.Login != viewerLogin)
            return participant;
    }
    return std::nullopt;
}

void WhisperThreadVM::NotifyChanges()
{
    NotifyPropertyChanged(QStringLiteral("HasUnreadMsg"));
    NotifyPropertyChanged(QStringLiteral("FontWeight"));
    NotifyPropertyChanged(QStringLiteral("LastMsg"));
}

QCoro::Task<> WhisperThreadVM::Archive_Click()
{
    if (!Data)
        co_return;
    // The row can be deleted while the request runs, so the guard is tested before the signal is
    // emitted.
    QPointer<WhisperThreadVM> self(this);
    const QString id = Data->Id;
    try {
        co_await CorvaneApi::Gql::Whishpers::ArchiveThread(id, Shared::ApiHelpers::ClientID().value_or(QString()));
    } catch (const std::exception&) {
        co_return;
    }
    if (self)
        emit self->RemoveRequested();
}

} // namespace Corvane
