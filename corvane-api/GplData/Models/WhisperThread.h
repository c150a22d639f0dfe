#pragma once

#include "Json/Json.h"

namespace CorvaneApi::GplData::Models {

// The sender of a whisper message.
struct From {
    QString Id; // the sender's user id
    QString Typename;
};
CV_JSON_TABLE(From, CV_FIELD(Id, "id"), CV_FIELD(Typename, "__typename"))

// One emote occurrence in a whisper message.
struct WhisperEmote {
    QString Id;
    QString EmoteId;
    Json::Value SetId;
    qint64 From = 0; // character positions in the text
    qint64 To = 0;
    QString Typename;
};
CV_JSON_TABLE(WhisperEmote, CV_FIELD(Id, "id"), CV_FIELD(EmoteId, "emoteID"), CV_FIELD(SetId, "setID"),
              CV_FIELD(From, "from"), CV_FIELD(To, "to"), CV_FIELD(Typename, "__typename"))

// A whisper message's text and emote positions.
struct Content {
    QString ContentContent;
    QList<WhisperEmote> Emotes;
    QString Typename;
};
CV_JSON_TABLE(Content, CV_FIELD(ContentContent, "content"), CV_FIELD(Emotes, "emotes"), CV_FIELD(Typename, "__typename"))

// One whisper message.
struct ThreadMessage {
    QString Id;
    QString Nonce;
    QDateTime SentAt;
    Json::Value EditedAt;
    Json::Value DeletedAt;
    std::shared_ptr<Models::From> From;
    std::shared_ptr<Models::Content> Content;
    QString Typename;
};
CV_JSON_TABLE(ThreadMessage, CV_FIELD(Id, "id"), CV_FIELD(Nonce, "nonce"), CV_FIELD(SentAt, "sentAt"),
              CV_FIELD(EditedAt, "editedAt"), CV_FIELD(DeletedAt, "deletedAt"), CV_FIELD(From, "from"),
              CV_FIELD(Content, "content"), CV_FIELD(Typename, "__typename"))

struct Participant {
    QString Id;
    QString ChatColor;
    QString DisplayName;
    QString ProfileImageUrl;
    QString Login;
    QString Typename;
};
CV_JSON_TABLE(Participant, CV_FIELD(Id, "id"), CV_FIELD(ChatColor, "chatColor"), CV_FIELD(DisplayName, "displayName"),
              CV_FIELD(ProfileImageUrl, "profileImageURL"), CV_FIELD(Login, "login"), CV_FIELD(Typename, "__typename"))

// The service's spam assessment of a thread.
struct SpamInfo {
    Json::Value LastMarkedNotSpamAt;
    QString Likelihood;
    QString Typename;
};
CV_JSON_TABLE(SpamInfo, CV_FIELD(LastMarkedNotSpamAt, "lastMarkedNotSpamAt"), CV_FIELD(Likelihood, "likelihood"),
              CV_FIELD(Typename, "__typename"))

struct MessageEdge {
    QString Cursor;
    std::shared_ptr<ThreadMessage> Node;
    QString Typename;
};
CV_JSON_TABLE(MessageEdge, CV_FIELD(Cursor, "cursor"), CV_FIELD(Node, "node"), CV_FIELD(Typename, "__typename"))

struct Messages {
    QList<MessageEdge> Edges;
    QString Typename;
};
CV_JSON_TABLE(Messages, CV_FIELD(Edges, "edges"), CV_FIELD(Typename, "__typename"))

// The last message the signed-in user has read in a thread.
struct UserLastMessageRead {
    QString Id;
    QDateTime SentAt;
    QString Typename;
};
CV_JSON_TABLE(UserLastMessageRead, CV_FIELD(Id, "id"), CV_FIELD(SentAt, "sentAt"), CV_FIELD(Typename, "__typename"))

// One whisper conversation of the signed-in user.
struct WhisperThread {
    QString Id; // the key of the thread queries and mutations
    QList<Participant> Participants;
    std::shared_ptr<Models::SpamInfo> SpamInfo;
    std::shared_ptr<Models::Messages> Messages;
    std::shared_ptr<Models::UserLastMessageRead> UserLastMessageRead;
    bool IsMuted = false;
    bool IsArchived = false;
    qint64 UnreadMessagesCount = 0;
    QString Typename;
};
CV_JSON_TABLE(WhisperThread, CV_FIELD(Id, "id"), CV_FIELD(Participants, "participants"), CV_FIELD(SpamInfo, "spamInfo"),
              CV_FIELD(Messages, "messages"), CV_FIELD(UserLastMessageRead, "userLastMessageRead"),
              CV_FIELD(IsMuted, "isMuted"), CV_FIELD(IsArchived, "isArchived"),
              CV_FIELD(UnreadMessagesCount, "unreadMessagesCount"), CV_FIELD(Typename, "__typename"))

// An edge of the thread list.
struct SubModalSelfEdge {
    QString Cursor;
    std::shared_ptr<WhisperThread> Node;
    QString Typename;
};
CV_JSON_TABLE(SubModalSelfEdge, CV_FIELD(Cursor, "cursor"), CV_FIELD(Node, "node"), CV_FIELD(Typename, "__typename"))

// The signed-in user's thread list; it has no page information.
struct WhisperThreads {
    QList<SubModalSelfEdge> Edges;
    QString Typename;
};
CV_JSON_TABLE(WhisperThreads, CV_FIELD(Edges, "edges"), CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::GplData::Models
