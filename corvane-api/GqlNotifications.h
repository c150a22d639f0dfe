#pragma once

#include "GplData/Models/Notifications.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The signed-in user's on-site notifications: the list, its summary, and marking them seen, read
// or deleted. Every change fails when the service refuses it.
namespace CorvaneApi::Gql::Notifications {

using GplData::Models::Summary;

// Tells the service that the viewer has seen the notification list; gives the list as the
// service answers it, or null when it answers no viewed notifications.
QCoro::Task<std::shared_ptr<GplData::Models::Notifications>> SetNotificationView(QString clientId);

// The unseen count and the time of the last look; null when the user has no notification data.
// Fails when nobody is signed in.
QCoro::Task<std::shared_ptr<Summary>> GetNotificationSum(QString clientId);

// Deletes the notification `notiId`.
QCoro::Task<> DeleteNotification(QString clientId, QString notiId);

// One page of `limit` notifications in `language` (no cursor asks for the first page); null when
// the user has no notification data. Fails when nobody is signed in.
QCoro::Task<std::shared_ptr<GplData::Models::Notifications>>
GetNotificationsList(QString clientId, qint32 limit, std::optional<QString> cursor, QString language);

// Marks the notifications `ids` as read.
QCoro::Task<> MarkNotiAsRead(QString clientId, QStringList ids);

} // namespace CorvaneApi::Gql::Notifications
