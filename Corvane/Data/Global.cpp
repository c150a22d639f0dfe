/*
 * Holds the one object that application-wide signals are emitted from: the static methods raise
 * them on Events(), so listeners must connect to that object.
 */
#include "Data/Global.h"

#include "napis/Authentications.h"

namespace Corvane {

Global& Global::Events()
{
    static Global events;
    return events;
}

bool Global::IsAuthed()
{
    return CorvaneApi::napis::Authentications::IsAuthed();
}

void Global::UpdatePCTheaterMode(std::optional<bool> isTheater)
{
    // The new mode is stored before the signal, so a slot that reads TheaterMode sees the value it
    // is passed.
    TheaterMode = isTheater.value_or(!TheaterMode);
    emit Events().PCTheaterModeChanged(TheaterMode);
}

void Global::NoticeWhisper(const nlohmann::ordered_json& data)
{
    emit Events().WhisperReceived(data);
}

void Global::MarkAsRead(const QString& thread)
{
    emit Events().ThreadMarkedAsRead(thread);
}

} // namespace Corvane
