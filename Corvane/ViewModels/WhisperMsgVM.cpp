/*
 * Reads a whisper's sending time through WhisperHelpers; invalid without data.
 */
#include "ViewModels/WhisperMsgVM.h"

#include "Helpers/WhisperHelpers.h"

namespace Corvane {

QDateTime WhisperMsgVM::SentAt() const
{
    return Data ? WhisperHelpers::SentAtOf(*Data) : QDateTime();
}

} // namespace Corvane
