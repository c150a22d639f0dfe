#pragma once

#include "Data/Activity.h"
#include "GplData/CurrentUser.h"
#include "SessionStatus.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The signed-in user's presence: the session heartbeat, whether friends see the user online and
// whether they see what the user watches. Every change fails when the service refuses it.
namespace CorvaneApi::Gql::Status {

// The shortest heartbeat interval that the service's answer may set; a shorter one (0 included)
// would flood the service, so the caller keeps its own interval instead.
constexpr qint32 MinHeartbeatSeconds = 10;

// Reports the session's presence and what the viewer is watching (null: nothing). Gives the
// seconds until the next heartbeat as the service asks, or nothing when that is below
// MinHeartbeatSeconds. Fails when the reply carries no interval.
QCoro::Task<std::optional<qint32>> SetSessionStatus(QString sessionId, SessionStatus status, QString clientId,
                                                    std::optional<Data::Activity> activity);

// Lets friends see, or stop seeing, what the user watches.
QCoro::Task<> SetShareActivity(bool isShare, QString clientId);

// Shows the user to friends as online, or hides the user (offline).
QCoro::Task<> SetOnlineStatus(bool isOnline, QString clientId);

// The signed-in user with the presence settings; null when nobody is signed in.
QCoro::Task<std::shared_ptr<GplData::CurrentUser>> GetStatus(QString clientId);

} // namespace CorvaneApi::Gql::Status
