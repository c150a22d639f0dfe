#pragma once

#include "GplData/Hit.h"
#include "ViewModels/ItemVM.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace Corvane {

// A user found by the friend search, offering to send a friend request or to withdraw the one
// sent from this row. The row shows two hover buttons (add, remove) and two menu entries
// (send, cancel); which of them are visible is the row's state, announced by name
// ("AddBtnVisible", "RmvBtnVisible", "SendItemVisible", "CancelItemVisible"). Both buttons
// start hidden, the send entry shown and the cancel entry hidden.
class AddFriendVM : public ItemVM {
    Q_OBJECT
public:
    explicit AddFriendVM(std::shared_ptr<CorvaneApi::GplData::Hit> data = nullptr) : Data(std::move(data)) {}

    std::shared_ptr<CorvaneApi::GplData::Hit> Data;

    QString ItemId() const override;
    // A request has been sent from this row and not withdrawn.
    bool Sended() const { return _sended; }
    bool AddBtnVisible() const { return _addBtn; }
    bool RmvBtnVisible() const { return _rmvBtn; }
    bool SendItemVisible() const { return _sendItem; }
    bool CancelItemVisible() const { return _cancelItem; }

    // Sends (AddBtn_Click) or withdraws (RmvBtn_Click) the request; once the service confirms,
    // the row switches to offering the other action. A refused request changes nothing.
    QCoro::Task<> AddBtn_Click();
    QCoro::Task<> RmvBtn_Click();

    // Hover with a mouse shows the one button that fits the row's state; leaving hides both.
    // With touch, hover changes nothing: the menu offers the same two actions.
    void Grid_PointerEntered(bool mouse);
    void Grid_PointerExited(bool mouse);

private:
    QCoro::Task<> Request(bool send);
    void SetVisible(bool& field, bool visible, const char* name);

    bool _sended = false;
    bool _addBtn = false;
    bool _rmvBtn = false;
    bool _sendItem = true;
    bool _cancelItem = false;
};

} // namespace Corvane
