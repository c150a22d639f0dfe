/*
 * Plays the chat service for tests over a local WebSocket server. Each frame from a client goes
 * through OnFrame, which first updates the nick, sign-in and channel records of that connection
 * and then, if answering is on, replies. Chat messages branch off to Relay, which reads the same
 * records to decide who gets a copy. The records are kept up to date even while answering is off.
 */
#include "FakeChatServer.h"

#include "WaitUntil.h"

#include <QDateTime>
#include <QUuid>

namespace CorvaneFakes {

namespace {

const QString kHost = QStringLiteral("tmi.twitch.tv");

} // namespace

FakeChatServer::FakeChatServer(QObject* parent) : QObject(parent)
{
    server_.SetOnFrame([this](int connection, const QString& frame) { OnFrame(connection, frame); });
}

int FakeChatServer::ConnectionOf(const QString& nickPrefix) const
{
    // Runs from the highest number down, so after a reconnect under the same nick the newer
    // connection is found. Connections without a nick are skipped, since an empty prefix would
    // match them too.
    for (int connection = nicks_.size() - 1; connection >= 0; --connection) {
        if (!nicks_[connection].isEmpty() && nicks_[connection].startsWith(nickPrefix))
            return connection;
    }
    return -1;
}

void FakeChatServer::SendLines(const QStringList& lines, int connection)
{
    server_.SendText(lines.join(QStringLiteral("\r\n")), connection);
}

void FakeChatServer::SendEach(const QStringList& lines, int connection)
{
    for (const QString& line : lines)
        server_.SendText(line, connection);
}

bool FakeChatServer::WaitForFrames(int connection, int count, int timeoutMs)
{
    return server_.WaitForFrames(count, timeoutMs, connection);
}

bool FakeChatServer::WaitForFrame(int connection, const QString& frame, int timeoutMs)
{
    // Compares whole frames, and a frame that arrived before the call counts as well.
    return WaitUntil([&] { return server_.Frames(connection).contains(frame); }, timeoutMs);
}

void FakeChatServer::OnFrame(int connection, const QString& frame)
{
    // Connections may speak in any order, so the list is padded with empty nicks: a first frame
    // from connection 2 makes three entries.
    while (nicks_.size() <= connection)
        nicks_.append(QString());
    if (frame.startsWith(QLatin1String("NICK ")))
        nicks_[connection] = frame.mid(5);
    if (frame.startsWith(QLatin1String("PASS oauth:")))
        signedIn_.insert(connection);
    // The "#" stays and the case is folded, so "JOIN #Foo" is stored as "#foo", the form in which
    // Relay looks channels up.
    if (frame.startsWith(QLatin1String("JOIN #")))
        joined_[connection].insert(frame.mid(5).trimmed().toLower());
    if (frame.startsWith(QLatin1String("PART #")))
        joined_[connection].remove(frame.mid(5).trimmed().toLower());
    if (!answering_)
        return;
    // Leaves before the login replies: the sender gets no echo of its own message.
    if (frame.startsWith(QLatin1String("PRIVMSG #"))) {
        Relay(connection, frame);
        return;
    }

    const QString nick = nicks_[connection];
    // Both values go in through one arg call, so a "%2" inside a nick is not replaced in turn.
    const QString user = QStringLiteral(":%1!%1@%1.%2").arg(nick, kHost);
    if (frame.startsWith(QLatin1String("NICK "))) {
        SendLines({QStringLiteral(":%1 001 %2 :Welcome, GLHF!").arg(kHost, nick),
                   QStringLiteral(":%1 002 %2 :Your host is %1").arg(kHost, nick),
                   QStringLiteral(":%1 003 %2 :This server is rather new").arg(kHost, nick),
                   QStringLiteral(":%1 004 %2 :-").arg(kHost, nick),
                   QStringLiteral(":%1 375 %2 :-").arg(kHost, nick),
                   QStringLiteral(":%1 372 %2 :You are in a maze of twisty passages, all alike.").arg(kHost, nick),
                   QStringLiteral(":%1 376 %2 :>").arg(kHost, nick)},
                  connection);
    } else if (frame.startsWith(QLatin1String("CAP REQ :"))) {
        SendLines({QStringLiteral(":%1 CAP * ACK :%2").arg(kHost, frame.mid(9))}, connection);
    } else if (frame.startsWith(QLatin1String("JOIN #"))) {
        const QString channel = frame.mid(5);
        SendLines({QStringLiteral("%1 JOIN %2").arg(user, channel),
                   QStringLiteral("@emote-only=0;followers-only=-1;r9k=0;room-id=12826;slow=0;subs-only=0 :%1 "
                                  "ROOMSTATE %2")
                       .arg(kHost, channel)},
                  connection);
    } else if (frame.startsWith(QLatin1String("PART #"))) {
        SendLines({QStringLiteral("%1 PART %2").arg(user, frame.mid(5))}, connection);
    } else if (frame.startsWith(QLatin1String("PING"))) {
        SendLines({QStringLiteral("PONG :%1").arg(kHost)}, connection);
    }
}

void FakeChatServer::Relay(int connection, const QString& line)
{
    // The first " :" ends the channel, so later ones stay in the text: "PRIVMSG #foo :hi :)" has
    // it at 12, which gives "#foo" and "hi :)".
    const int textAt = line.indexOf(QLatin1String(" :"));
    const QString nick = nicks_.value(connection);
    // A message without text, token or nick is dropped silently; the client gets no error line.
    if (textAt < 0 || !signedIn_.contains(connection) || nick.isEmpty())
        return;
    const QString channel = line.mid(8, textAt - 8).trimmed().toLower();
    const QString text = line.mid(textAt + 2);
    // Commands such as ".color" change the user's settings and are not chat.
    if (text.startsWith(u'.') || text.startsWith(u'/'))
        return;
    const ChatUser user = users_.value(nick, ChatUser{nick, {}, {}});
    // One arg call fills all nine places, so chat text containing "%1" arrives unchanged.
    const QString relayed =
        QStringLiteral("@badge-info=;badges=;color=%1;display-name=%2;emotes=;flags=;id=%3;mod=0;subscriber=0;"
                       "tmi-sent-ts=%4;turbo=0;user-id=%5;user-type= :%6!%6@%6.%7 PRIVMSG %8 :%9")
            .arg(user.Color, user.DisplayName, QUuid::createUuid().toString(QUuid::WithoutBraces),
                 QString::number(QDateTime::currentMSecsSinceEpoch()), user.UserId, nick, kHost, channel, text);
    // Entries in joined_ outlive their connection, as only a PART removes a channel, hence the
    // check that the receiver is still open.
    for (auto it = joined_.cbegin(); it != joined_.cend(); ++it) {
        if (it.key() != connection && it.value().contains(channel) && IsOpen(it.key()))
            SendLines({relayed}, it.key());
    }
}

} // namespace CorvaneFakes
