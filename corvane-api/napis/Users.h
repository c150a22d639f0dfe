#pragma once

#include "napis/Models/User.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace CorvaneApi::napis::Users {

// "/users" below the helix root.
extern const QString users_ep;

// Looks a user up by id when `userId` is not empty, else by login when `login` is not empty,
// else with no query, with the stored token as a Bearer token. Returns the first user of the
// reply. Every failure, a non-numeric id included (refused before any request), is raised as
// Exceptions::TwitchAPIException with the failure's message.
QCoro::Task<Models::User> GetUser(QString clientId, QString userId, QString login);

} // namespace CorvaneApi::napis::Users
