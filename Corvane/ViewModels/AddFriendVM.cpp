/*
 * Sends or withdraws a friend request from a search row and turns the row to the opposite action.
 * Both click handlers go through Request, which changes the row's state after the service call has
 * returned without an exception; the hover handlers then read _sended to pick the button to show.
 */
#include "ViewModels/AddFriendVM.h"

#include "ApiHelpers.h"
#include "GqlFriends.h"

#include <QPointer>

namespace Corvane {

QString AddFriendVM::ItemId() const
{
    return Data ? Data->ObjectId : QString();
}

QCoro::Task<> AddFriendVM::AddBtn_Click()
{
    co_await Request(true);
}

QCoro::Task<> AddFriendVM::RmvBtn_Click()
{
    co_await Request(false);
}

QCoro::Task<> AddFriendVM::Request(bool send)
{
    if (!Data)
        co_return;
    // The row may be deleted while the call is awaited, so the id is copied out beforehand and
    // self is checked before a member is touched.
    QPointer<AddFriendVM> self(this);
    const QString id = Data->ObjectId;
    const QString clientId = Shared::ApiHelpers::ClientID().value_or(QString());
    try {
        if (send)
            co_await CorvaneApi::Gql::Friends::SendRequest(id, clientId);
        else
            co_await CorvaneApi::Gql::Friends::CancelRequest(id, clientId);
    } catch (const std::exception&) {
        // Refused: the row keeps offering what it offered.
        co_return;
    }
    if (!self)
        co_return;
    self->_sended = send;
    self->NotifyPropertyChanged(QStringLiteral("Sended"));
    self->SetVisible(self->_addBtn, !send, "AddBtnVisible");
    self->SetVisible(self->_rmvBtn, send, "RmvBtnVisible");
    self->SetVisible(self->_sendItem, !send, "SendItemVisible");
    self->SetVisible(self->_cancelItem, send, "CancelItemVisible");
}

void AddFriendVM::Grid_PointerEntered(bool mouse)
{
    if (!mouse)
        return;
    if (_sended)
        SetVisible(_rmvBtn, true, "RmvBtnVisible");
    else
        SetVisible(_addBtn, true, "AddBtnVisible");
}

void AddFriendVM::Grid_PointerExited(bool mouse)
{
    if (!mouse)
        return;
    SetVisible(_addBtn, false, "AddBtnVisible");
    SetVisible(_rmvBtn, false, "RmvBtnVisible");
}

void AddFriendVM::SetVisible(bool& field, bool visible, const char* name)
{
    // An unchanged flag announces nothing, so a repeated pointer entry raises no second
    // notification.
    if (field == visible)
        return;
    field = visible;
    NotifyPropertyChanged(QString::fromLatin1(name));
}

} // namespace Corvane
