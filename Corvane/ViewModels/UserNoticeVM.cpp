/*
 * Keeps a notice's deleted mark and formats the time of its attached message.
 */
#include "ViewModels/UserNoticeVM.h"

#include "ViewModels/ChatTime.h"

namespace Corvane {

void UserNoticeVM::SetIsDeletedMsg(bool deleted)
{
    _isDeleted = deleted;
    // Announced on every call, even if the value stayed the same.
    NotifyPropertyChanged(QStringLiteral("IsDeletedMsg"));
}

QString UserNoticeVM::Time() const
{
    return Data.Message ? ChatTime(Data.Message->Time) : QString();
}

} // namespace Corvane
