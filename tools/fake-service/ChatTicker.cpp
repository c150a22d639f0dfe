/*
 * Listens to the frames that reach the chat server, keeps the joined channels of each connection,
 * and sends sample lines there from one timer. All connections and channels draw on a single
 * running line number, so two connections in the same channel see different lines. The chat
 * server, the sample data and the lines are held by reference and must outlive the ticker.
 */
#include "ChatTicker.h"

namespace CorvaneFakeService {

namespace {

constexpr int greetingLines = 3;
constexpr int greetingDelayMs = 200;

} // namespace

ChatTicker::ChatTicker(CorvaneFakes::FakeChatServer& chat, const SampleData& data, const ChatLines& lines,
                       int intervalMs, QObject* parent)
    : QObject(parent), chat_(chat), data_(data), lines_(lines)
{
    connect(&chat_.Server(), &CorvaneFakes::FakeWebSocketServer::FrameReceived, this, &ChatTicker::OnFrame);
    connect(&chat_.Server(), &CorvaneFakes::FakeWebSocketServer::Disconnected, this,
            [this](int connection) { joined_.remove(connection); });
    connect(&timer_, &QTimer::timeout, this, &ChatTicker::Tick);
    timer_.start(intervalMs);
}

void ChatTicker::OnFrame(int connection, const QString& frame)
{
    // One frame can carry several commands, each ended by CR LF.
    for (const QString& line : frame.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("JOIN #"))) {
            // Lower case here and at PART, so that both name the same entry.
            const QString channel = line.mid(6).trimmed().toLower();
            joined_[connection].insert(channel);
            // After the service's own answers to the JOIN, which the chat server sends at once.
            QTimer::singleShot(greetingDelayMs, this, [this, connection, channel] {
                // Membership is checked again before each line, because the connection may have
                // parted or closed during the delay.
                for (int i = 0; i < greetingLines && joined_.value(connection).contains(channel); ++i)
                    Say(connection, channel);
            });
        } else if (line.startsWith(QLatin1String("PART #"))) {
            joined_[connection].remove(line.mid(6).trimmed().toLower());
        }
    }
}

void ChatTicker::Say(int connection, const QString& channel)
{
    // Channels outside the sample data stay silent, and the number moves on only when a line is
    // sent.
    const Json* known = data_.Find("channels", "login", channel.toStdString());
    if (!known || !chat_.IsOpen(connection))
        return;
    chat_.SendLines({lines_.Privmsg(next_++, *known)}, connection);
}

void ChatTicker::Tick()
{
    for (auto it = joined_.cbegin(); it != joined_.cend(); ++it) {
        for (const QString& channel : it.value())
            Say(it.key(), channel);
    }
}

} // namespace CorvaneFakeService
