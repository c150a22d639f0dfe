/*
 * Sends the notification operations of the signed-in user, one per request, through Single for
 * reads and SingleChange for deleting and marking as read. The replies are read with Lookup, so
 * data the service leaves out can come back as a null pointer, which callers must check for. The
 * two changes return no value and finish when SingleChange does.
 */
#include "GqlNotifications.h"

#include "Gql.h"
#include "GqlChange.h"

namespace CorvaneApi::Gql::Notifications {

using GplData::CurrentUser;
using NotificationList = GplData::Models::Notifications;
using Reply = GplData::Data;

QCoro::Task<std::shared_ptr<NotificationList>> SetNotificationView(QString clientId)
{
    const auto operation = PersistedQuery("OnsiteNotifications_View",
                                          "db011164c7980ce0b90b04d8ecab0c27cfc8505170e2d6b1a5a51060a8e658df",
                                          Object({{"input", Object({})}}));
    const GplData::GplResponse reply = co_await Single(std::move(clientId), operation);
    const Json::Value& viewed = Lookup(reply, &Reply::ViewedNotifications);
    if (viewed.is_null())
        co_return std::shared_ptr<NotificationList>();
    // Only a null viewedNotifications counts as no answer. Any other value must hold a user
    // object: {} or {"user": null} fails, while {"user": {}} passes and gives a null list below.
    const auto user = viewed.is_object() ? viewed.find("user") : viewed.end();
    if (!viewed.is_object() || user == viewed.end() || !user->is_object())
        throw GqlError("The reply has no data.viewedNotifications.user");
    const auto notifications = user->find("notifications");
    if (notifications == user->end())
        co_return std::shared_ptr<NotificationList>();
    co_return Json::FromJson<std::shared_ptr<NotificationList>>(*notifications);
}

QCoro::Task<std::shared_ptr<Summary>> GetNotificationSum(QString clientId)
{
    const auto operation = PersistedQuery("OnsiteNotifications_Summary",
                                          "6201105df3adb18d77775c410843a95ba2ca890aeada426ddba625f62299cd37");
    const GplData::GplResponse reply = co_await Single(std::move(clientId), operation);
    const auto& notifications = Lookup(reply, &Reply::CurrentUser, &CurrentUser::Notifications);
    // The result can be null in two ways: there are no notifications, or their Summary is itself
    // null. The returned pointer shares ownership, so the summary outlives reply.
    co_return notifications ? notifications->Summary : nullptr;
}

QCoro::Task<> DeleteNotification(QString clientId, QString notiId)
{
    // clientId comes first here, unlike in the friend changes; both parameters are QString, so a
    // swap compiles unnoticed.
    auto operation = PersistedQuery("OnsiteNotifications_DeleteNotification",
                                    "13d463c831f28ffe17dccf55b3148ed8b3edbbd0ebadd56352f1ff0160616816",
                                    Object({{"input", Object({{"id", notiId}})}}));
    co_await SingleChange(std::move(clientId), std::move(operation));
}

QCoro::Task<std::shared_ptr<NotificationList>> GetNotificationsList(QString clientId, qint32 limit,
                                                                     std::optional<QString> cursor, QString language)
{
    // limit is sent as given, with no range check here.
    const auto operation = PersistedQuery("OnsiteNotifications_ListNotifications",
                                          "b317b93ed481bf07c35defbcf01848f09744805ebb640734763298f9a7dfd64f",
                                          Object({{"cursor", cursor}, {"language", language}, {"limit", limit}}));
    const GplData::GplResponse reply = co_await Single(std::move(clientId), operation);
    co_return Lookup(reply, &Reply::CurrentUser, &CurrentUser::Notifications);
}

QCoro::Task<> MarkNotiAsRead(QString clientId, QStringList ids)
{
    // One operation carries the whole list under ids, so several notifications take one request;
    // an empty list is sent too.
    auto operation = PersistedQuery("OnsiteNotifications_ReadNotifications",
                                    "2cfd3ae9c9dcd72553708f3d5d934293d5938179bb8630fa330fa63303b4fb50",
                                    Object({{"input", Object({{"ids", ids}})}}));
    co_await SingleChange(std::move(clientId), std::move(operation));
}

} // namespace CorvaneApi::Gql::Notifications
