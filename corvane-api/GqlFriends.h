#pragma once

#include "GplData/CurrentUser.h"
#include "GplData/Hit.h"
#include "GplData/Models/UserNode.h"
#include "GplData/PagedResponse.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The signed-in user's friends: the list with presence, friend requests both ways, and the user
// search that finds people to befriend. Every change fails when the service refuses it.
namespace CorvaneApi::Gql::Friends {

// The friends with their presence, in reply order ("Friends").
QCoro::Task<QList<std::shared_ptr<GplData::FriendNode>>> GetFriends(QString clientId);

// Ends the friendship with the user `id`.
QCoro::Task<> Unfriend(QString id, QString clientId);

// Accepts or declines the friend request of the user `id`.
QCoro::Task<> AcceptRequest(QString id, QString clientId);
QCoro::Task<> DeclineRequest(QString id, QString clientId);

// One page of the users who asked for friendship, 20 to a page; no cursor asks for the first.
QCoro::Task<GplData::PagedResponse<GplData::Models::UserNode>> GetFriendRequests(QString clientId,
                                                                                std::optional<QString> cursor);

// Up to 10 users whose names match `text`, from the search index "user".
QCoro::Task<QList<std::shared_ptr<GplData::Hit>>> SearchFriends(QString text, QString clientId);

// Asks the user `id` for friendship, or withdraws that request.
QCoro::Task<> SendRequest(QString id, QString clientId);
QCoro::Task<> CancelRequest(QString id, QString clientId);

} // namespace CorvaneApi::Gql::Friends
