/*
 * Applies the effect of a GraphQL operation to the sample data held in memory. Apply looks the
 * operation's name up in a table of functions, hands the matching one the "input" object of the
 * request's variables, and passes back the JSON it returns. The functions write straight into the
 * data that SampleData hands out, so a later reader sees the new state at once. Operations that
 * set a single member are built by Set and SetViewer; those that need more steps have a function
 * of their own.
 */
#include "Mutations.h"

#include <QDateTime>
#include <QHash>

#include <functional>

namespace CorvaneFakeService::Mutations {

namespace {

using Change = std::function<Json(SampleData&, const Json& input)>;

// Gives an input member as text whatever its JSON type, so that ids sent as numbers work like ids
// sent as strings: 42 and "42" both give "42". A missing or null member gives an empty text.
std::string Text(const Json& input, const char* key)
{
    const auto member = input.find(key);
    if (member == input.end() || member->is_null())
        return {};
    return member->is_string() ? member->get<std::string>() : member->dump();
}

std::string Now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}

// Sets one member of the element of `collection` whose "id" is input[idKey].
Change Set(const char* collection, const char* idKey, const char* member, Json value)
{
    // Copies the value but keeps collection, idKey and member as bare pointers, which is why they
    // have to be string literals or otherwise live as long as the returned function.
    return [=](SampleData& data, const Json& input) -> Json {
        // An id that matches no element leaves the data as it is, and the result is null either
        // way.
        if (Json* element = data.Find(collection, "id", Text(input, idKey)))
            (*element)[member] = value;
        return nullptr;
    };
}

Change SetViewer(const char* member, const char* inputKey)
{
    return [=](SampleData& data, const Json& input) -> Json {
        for (Json& channel : data.World()["channels"]) {
            // An input without the key leaves the viewer's entry alone, while a key that is
            // present with null stores null.
            if (channel.value("isViewer", false) && input.contains(inputKey))
                channel[member] = input[inputKey];
        }
        return nullptr;
    };
}

Json Follow(SampleData& data, const Json& input, const char* collection, const char* idKey, bool follow)
{
    if (Json* element = data.Find(collection, "id", Text(input, idKey))) {
        (*element)["followed"] = follow;
        (*element)["followedAt"] = follow ? Json(Now()) : Json(nullptr);
    }
    return nullptr;
}

Json SendWhisper(SampleData& data, const Json& input)
{
    const std::string recipient = Text(input, "recipientUserID");
    const std::string text = Text(input, "message");
    // The recipient must be one of the sample channels and the text must not be empty; otherwise
    // nothing is stored and the result is null.
    if (recipient.empty() || text.empty() || !data.Find("channels", "id", recipient))
        return nullptr;
    const std::string viewerId = data.Viewer().value("id", "");
    Json* thread = data.Find("threads", "with", recipient);
    if (!thread) {
        // The first whisper to somebody creates the thread, with an id made of both users: viewer
        // "1" writing to "7" gives "1_7".
        data.World()["threads"].push_back({{"id", viewerId + "_" + recipient},
                                           {"with", recipient},
                                           {"unread", 0},
                                           {"isArchived", false},
                                           {"isMuted", false},
                                           {"messages", Json::array()}});
        // The pointer is taken after push_back, because adding to the array can move its elements.
        thread = &data.World()["threads"].back();
    }
    Json& messages = (*thread)["messages"];
    // Numbers the message by its place in the thread: the third message of thread "1_7" gets the
    // id "m-1_7-3". This relies on messages being only added, as is the case here.
    const std::string id = "m-" + (*thread)["id"].get<std::string>() + "-" + std::to_string(messages.size() + 1);
    const std::string nonce = Text(input, "nonce");
    messages.push_back({{"id", id}, {"from", viewerId}, {"text", text}, {"sentAt", Now()}, {"nonce", nonce}});
    (*thread)["isArchived"] = false;
    return messages.back();
}

// Marks the notifications named in "ids" and returns the ids that were really found, in the order
// of the stored notifications. NotificationEvents::Changed expects this array and stays silent
// when it is empty.
Json MarkNotificationsRead(SampleData& data, const Json& input)
{
    Json read = Json::array();
    const Json ids = input.value("ids", Json::array());
    for (Json& notification : data.World()["notifications"]) {
        for (const Json& id : ids) {
            if (id.is_string() && notification.value("id", "") == id.get<std::string>()) {
                notification["isRead"] = true;
                read.push_back(notification["id"]);
            }
        }
    }
    return read;
}

Json ViewNotifications(SampleData& data, const Json&)
{
    // Sets "seen", which is separate from "isRead": the unseen count drops to zero although the
    // notifications can still be unread.
    for (Json& notification : data.World()["notifications"])
        notification["seen"] = true;
    return nullptr;
}

Json DeleteNotification(SampleData& data, const Json& input)
{
    Json& notifications = data.World()["notifications"];
    const std::string id = Text(input, "id");
    for (auto it = notifications.begin(); it != notifications.end(); ++it) {
        if (it->value("id", "") == id) {
            notifications.erase(it);
            // Returns straight after erasing, since the erase invalidates the iterator that the
            // loop would advance.
            return id;
        }
    }
    return nullptr;
}

Json MarkAllWhispersRead(SampleData& data, const Json&)
{
    for (Json& thread : data.World()["threads"])
        thread["unread"] = 0;
    return nullptr;
}

Json ClaimPoints(SampleData& data, const Json&)
{
    for (Json& channel : data.World()["channels"]) {
        // Adds to the same "points" member that PointsTicker raises, so both share one balance; a
        // viewer without points starts from 0.
        if (channel.value("isViewer", false))
            channel["points"] = channel.value("points", 0) + 50;
    }
    return nullptr;
}

const QHash<QString, Change>& Changes()
{
    // Built at the first call and then shared. Operations that change nothing need no entry,
    // because Apply answers null for an unlisted name.
    static const QHash<QString, Change> changes{
        {QStringLiteral("FollowButton_FollowUser"),
         [](SampleData& d, const Json& i) { return Follow(d, i, "channels", "targetID", true); }},
        {QStringLiteral("FollowButton_UnfollowUser"),
         [](SampleData& d, const Json& i) { return Follow(d, i, "channels", "targetID", false); }},
        {QStringLiteral("FollowGameButton_FollowGame"),
         [](SampleData& d, const Json& i) { return Follow(d, i, "games", "gameID", true); }},
        {QStringLiteral("FollowGameButton_UnfollowGame"),
         [](SampleData& d, const Json& i) { return Follow(d, i, "games", "gameID", false); }},
        {QStringLiteral("FriendButton_UnfriendUser"), Set("channels", "targetID", "friend", nullptr)},
        {QStringLiteral("FriendButton_AcceptFriendRequest"),
         [](SampleData& d, const Json& i) {
             // Accepting touches two members and Set writes one, so two changes are built and run
             // on the same input; the second one's null is the result.
             Set("channels", "targetID", "friendRequest", false)(d, i);
             return Set("channels", "targetID", "friend", "ONLINE")(d, i);
         }},
        {QStringLiteral("FriendButton_RejectFriendRequest"), Set("channels", "targetID", "friendRequest", false)},
        {QStringLiteral("SearchFriendResult_CreateFriendRequest"), Set("channels", "targetID", "requested", true)},
        {QStringLiteral("RecommendedFriend_CancelFriendRequest"), Set("channels", "targetID", "requested", false)},
        {QStringLiteral("TopNav_User_UpdateVisibility"), SetViewer("visibility", "visibility")},
        {QStringLiteral("UserMenuUpdateIsSharingActivity"), SetViewer("isSharingActivity", "isSharingActivity")},
        {QStringLiteral("OnsiteNotifications_View"), ViewNotifications},
        {QStringLiteral("OnsiteNotifications_ReadNotifications"), MarkNotificationsRead},
        {QStringLiteral("OnsiteNotifications_DeleteNotification"), DeleteNotification},
        {QStringLiteral("SendWhisper"), SendWhisper},
        {QStringLiteral("Whispers_MarkThreadMessageRead"), Set("threads", "threadID", "unread", 0)},
        {QStringLiteral("Threads_MarkAllWhispersAsRead"), MarkAllWhispersRead},
        {QStringLiteral("Thread_ArchiveThread"), Set("threads", "threadID", "isArchived", true)},
        {QStringLiteral("ClaimCommunityPoints"), ClaimPoints},
    };
    return changes;
}

} // namespace

Json Apply(SampleData& data, const QString& operation, const Json& variables)
{
    const auto change = Changes().constFind(operation);
    if (change == Changes().cend())
        return nullptr;
    // The type is checked first because value() throws on JSON that is not an object. The
    // functions above can therefore count on an object, possibly an empty one.
    const Json input = variables.is_object() ? variables.value("input", Json::object()) : Json::object();
    return (*change)(data, input.is_object() ? input : Json::object());
}

} // namespace CorvaneFakeService::Mutations
