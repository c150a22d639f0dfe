#pragma once

#include "Data/UserNotice.h"
#include "ViewModels/ItemVM.h"

#include <QString>

namespace Corvane {

// A user notice of the live chat list (a subscription announcement and the like), with the
// chat message the viewer attached to it, if any. Moderation can delete that message.
class UserNoticeVM : public ItemVM {
    Q_OBJECT
public:
    explicit UserNoticeVM(CorvaneApi::Data::UserNotice data = {}) : Data(std::move(data)) {}

    // Set once, when the notice is wrapped.
    CorvaneApi::Data::UserNotice Data;

    bool HasMessage() const { return Data.Message.has_value(); }

    bool IsDeletedMsg() const { return _isDeleted; }
    void SetIsDeletedMsg(bool deleted);

    // The attached message's time as "hh:mm"; empty without a message.
    QString Time() const;

    void RaisePropertyChanged(const QString& name) { NotifyPropertyChanged(name); }

private:
    bool _isDeleted = false;
};

} // namespace Corvane
