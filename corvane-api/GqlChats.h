#pragma once

#include "GplData/ChattersResponse.h"
#include "GplData/Data.h"
#include "GplData/Models/UserNode.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <memory>

// A channel's chat: who is in it, and its cheer and gift leaderboards.
namespace CorvaneApi::Gql::Chats {

// The chat service's list of the logins in the chat of the channel `userLogin`, by role.
QCoro::Task<GplData::ChattersResponse> GetUsersInChat(QString userLogin, QString clientId);

// The channel's leaderboards with its settings and badges: the reply's whole data.
QCoro::Task<std::shared_ptr<GplData::Data>> GetChannelLeaderboard(QString channelId, QString clientId);

// The users of `userIds`, one query each in one request, in the order of the ids; an id the
// service knows no user for gives null in its place.
QCoro::Task<QList<std::shared_ptr<GplData::Models::UserNode>>> GetLeaderboardEntries(QStringList userIds,
                                                                                    QString clientId);

} // namespace CorvaneApi::Gql::Chats
