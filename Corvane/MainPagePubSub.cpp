// The main page's publish-subscribe messages: friends' presence, whispers and on-site
// notifications.

#include "MainPage.h"

#include "Data/Global.h"
#include "Dispatcher.h"
#include "ToastManager.h"
#include "UserControls/NotificationUC.h"
#include "ViewModels/SideFriendVM.h"
#include "napis/Models/PubSubPrecense.h"

#include <QWidget>

namespace Corvane {

namespace {

using CorvaneApi::GplData::Models::NotiNode;
using CorvaneApi::Json::Value;

// The service sends each event as JSON text inside the frame.
Value MessageObject(const Value& message)
{
    // Text is parsed into a value of its own and anything else is passed on unchanged, so the
    // handlers get one shape however the frame carried the event.
    if (message.is_string()) {
        const std::string& text = message.get_ref<const std::string&>();
        return CorvaneApi::Json::ParseText(text);
    }
    return message;
}

// An id as text, whether the service sent it as a text or as a number.
QString Text(const Value& value)
{
    // A text id goes through FromJson because dump would leave it in quotation marks; the number
    // 42 comes out as the text 42.
    return value.is_string() ? CorvaneApi::Json::FromJson<QString>(value) : QString::fromStdString(value.dump());
}

// Writes a presence into a friend node in place, so whoever shares the node sees the change.
// Availability changes only for the three known words, while the activity is replaced or cleared
// on each call.
void ApplyPresence(CorvaneApi::GplData::FriendNode& node, const CorvaneApi::napis::Models::PrecenseData& presence)
{
    using namespace CorvaneApi::GplData;
    const QString availability = presence.Availability.toLower();
    // The service's word is compared in lower case and stored in the list's own spelling: "idle"
    // becomes "Away". A word outside the three leaves the earlier availability standing.
    // FillOnlineFriends later picks its rows by the text stored here.
    if (availability == QLatin1String("online"))
        node.Availability = QStringLiteral("Online");
    else if (availability == QLatin1String("offline"))
        node.Availability = QStringLiteral("Offline");
    else if (availability == QLatin1String("idle"))
        node.Availability = QStringLiteral("Away");

    const auto& activity = presence.Activity;
    // Without a channel login there is nothing being watched, so an earlier activity is removed
    // rather than left to go stale.
    if (!activity || activity->ChannelLogin.isEmpty()) {
        node.Activity.reset();
        return;
    }
    // The chain is built from the inside out, game, stream, user, activity, because each part is
    // moved into the one that holds it and can't be used afterwards. The objects are new, so a
    // holder of the previous activity keeps what it had.
    auto game = std::make_shared<Models::GameNode>();
    game->Id = QString::number(activity->GameId);
    game->DisplayName = activity->Game;
    auto stream = std::make_shared<Models::StreamNode>();
    stream->Game = std::move(game);
    auto user = std::make_shared<Models::UserNode>();
    user->Id = QString::number(activity->ChannelId);
    user->Login = activity->ChannelLogin;
    user->DisplayName = activity->ChannelDisplayName;
    user->Stream = std::move(stream);
    auto watching = std::make_shared<UserActivity>();
    watching->User = std::move(user);
    node.Activity = std::move(watching);
}

} // namespace

// The lambda takes its own copy of msg, since the reference may no longer be valid when the turn
// runs. Its catch also covers the three handlers, which therefore let a missing field or a wrong
// type throw.
void MainPage::PubSub_MsgReceived(const CorvaneApi::napis::Models::PubSubMsg& msg)
{
    // Handled in a turn of its own, after the socket's handler has returned.
    Platform::Dispatcher::RunAsync(this, [this, msg] {
        try {
            if (!msg.data)
                return;
            // Only the part before the first dot selects the handler: "presence.123" gives
            // "presence", and a topic without a dot is used whole. Other topics are ignored.
            const QString topic = msg.data->topic.section(QLatin1Char('.'), 0, 0);
            if (topic == QLatin1String("presence"))
                HandlePresence(MessageObject(msg.data->message));
            else if (topic == QLatin1String("whispers"))
                HandleWhisper(MessageObject(msg.data->message));
            else if (topic == QLatin1String("onsite-notifications"))
                HandleNotification(MessageObject(msg.data->message));
        } catch (...) {
            // A message that does not read is dropped.
        }
    });
}

void MainPage::HandlePresence(const Value& message)
{
    const auto presence = CorvaneApi::Json::FromJson<CorvaneApi::napis::Models::PubSubPrecense>(message);
    if (!presence.Data)
        return;
    const auto& data = *presence.Data;
    // A friend already in the side list is updated there and the method ends, without
    // FillOnlineFriends, which would drop a row whose friend is no longer online.
    for (const auto& item : _friendItems) {
        if (item->Data->Id == data.UserId) {
            // The friend stays listed whatever the new presence.
            ApplyPresence(*item->Data, data);
            item->UpdateBindings();
            return;
        }
    }
    // A friend without a row is looked up among all friends. Someone who has just come online gets
    // a row from the rebuild below, which must come before the drawing because ShowSideItems reads
    // the rebuilt rows.
    for (const auto& node : _friends) {
        if (node->Id == data.UserId) {
            ApplyPresence(*node, data);
            break;
        }
    }
    FillOnlineFriends();
    ShowSideItems();
}

void MainPage::HandleWhisper(const Value& message)
{
    if (message.at("type") != "whisper_received")
        return;
    // A whisper event without a data object is still announced, with a null value.
    Global::NoticeWhisper(message.contains("data_object") ? message.at("data_object") : Value());
}

void MainPage::HandleNotification(const Value& message)
{
    const Value& type = message.at("type");
    const Value& data = message.at("data");
    // Shared by the two events that carry a summary. It only ever raises HasNewNotis: a count of 0
    // updates the number shown and leaves the flag alone.
    const auto showSummary = [this, &data] {
        const qint64 unseen = CorvaneApi::Json::FromJson<qint64>(data.at("summary").at("unseen_view_count"));
        ShowNotificationCount(unseen);
        if (unseen > 0)
            _notiUC->HasNewNotis = true;
    };
    if (type == "update-summary") {
        showSummary();
    } else if (type == "read-notifications") {
        _notiUC->MarkAsRead(CorvaneApi::Json::FromJson<QStringList>(data.at("notification_ids")));
    } else if (type == "delete-notification") {
        _notiUC->DeleteNotification(Text(data.at("notification_id")));
    } else if (type == "update-notification") {
        _notiUC->UpdateNotification(
            std::make_shared<NotiNode>(CorvaneApi::Json::FromJson<NotiNode>(data.at("notification"))));
    } else if (type == "create-notification") {
        // One node serves both the notification list and the toast. The summary is read last, so
        // if it is missing the entry and the toast have already been made and only the count stays
        // as it was.
        auto node = std::make_shared<NotiNode>(CorvaneApi::Json::FromJson<NotiNode>(data.at("notification")));
        _notiUC->UpdateNotification(node);
        Shared::ToastManager::GenerateToastContent(*node);
        showSummary();
    }
}

} // namespace Corvane
