#pragma once

#include "Data/ChatMessage.h"
#include "ViewModels/ItemVM.h"

#include <QString>

#include <memory>

namespace Corvane {

// One chat line of the live chat list. Moderation marks it deleted in place: the line stays in
// the list and its message control shows it as deleted.
class ChatMessageVM : public ItemVM {
    Q_OBJECT
public:
    explicit ChatMessageVM(std::shared_ptr<CorvaneApi::Data::ChatMessage> data = nullptr);

    std::shared_ptr<CorvaneApi::Data::ChatMessage> Data() const { return _data; }
    void SetData(std::shared_ptr<CorvaneApi::Data::ChatMessage> data);

    bool IsDeletedMsg() const { return _isDeleted; }
    void SetIsDeletedMsg(bool deleted);

    // The message's time of day as "hh:mm".
    QString Time() const;

    void RaisePropertyChanged(const QString& name) { NotifyPropertyChanged(name); }

private:
    std::shared_ptr<CorvaneApi::Data::ChatMessage> _data;
    bool _isDeleted = false;
};

} // namespace Corvane
