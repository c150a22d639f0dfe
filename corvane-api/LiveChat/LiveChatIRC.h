#pragma once

#include "Badges/BadgesResponse.h"
#include "Emotes/BttvEmotesRes.h"
#include "Emotes/FfzChanelEmoteRes.h"
#include "Emotes/FfzEmoteRes.h"
#include "IRCHelper.h"
#include "LiveChat/ChatEvent.h"
#include "napis/Models/ChatProperties.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace CorvaneApi::LiveChat {

class IrcConnection;
class OrderedDispatcher;

// The live chat of one channel at a time, over two connections to the service's chat: a
// reading socket that always logs in as a guest and receives the channel's messages, user
// notices and moderation events, and, while a user is signed in, a sending socket logged in
// with the user's token that carries the user's messages and receives the user's notices.
//
// Received lines are parsed on the thread pool and raised through MsgReceived on the UI thread
// in the order each socket received them. A connection that the service closes or the network
// drops is reconnected (after 1 s, 2 s, 4 s ... at most 30 s) and joins its channel again.
class LiveChatIRC : public QObject {
    Q_OBJECT
public:
    explicit LiveChatIRC(QObject* parent = nullptr);
    ~LiveChatIRC() override;

    // While false, received lines are dropped unread.
    bool IsActive = false;

    // Keeps the emote replies of the two independent emote services and rebuilds the lookup
    // lists on the thread pool; later messages are parsed with them.
    QCoro::Task<> LoadEmotes(std::shared_ptr<Emotes::BttvEmotesRes> channelBttvEmotes,
                             std::shared_ptr<Emotes::BttvEmotesRes> globalBttvEmotes,
                             std::shared_ptr<Emotes::FfzChanelEmoteRes> channelFfzEmotes,
                             std::shared_ptr<Emotes::FfzEmoteRes> GlobalFfzEmotes);

    // Keeps the channel's and the global badge sets that later messages are parsed with.
    void LoadBadges(std::shared_ptr<Badges::v1::BadgesResponse> twitchBadges,
                    std::shared_ptr<Badges::v1::BadgesResponse> twitchGlobalBadges);

    // Joins `channel` (a login; surrounding blanks and case do not matter): leaves the previous
    // channel, connects and logs in what is not connected yet (the sending socket only while
    // signed in, as `currentUser`), joins, then raises "Welcome!". Does nothing for the channel
    // already joined unless `reset`, which starts over with fresh connections. Fails with
    // std::invalid_argument for a name that is not a login, and with the connection's failure.
    QCoro::Task<> LoadLiveChat(QString channel, QString currentUser,
                               std::optional<napis::Models::ChatProperties> chatProps, bool reset);

    // Closes both connections and forgets the channel; the next LoadLiveChat connects anew.
    void Reset();

    // Sends the user's message to `channel`. Fails when nobody is signed in, when the sending
    // socket is not connected, and for an invalid channel name.
    QCoro::Task<> SendText(QString channel, QString msg);

    // Asks the service to change the user's name colour; fails like SendText.
    QCoro::Task<> ColorUserName(QString channel, QString color_str);

    // The channel name as the service knows it: trimmed and lower-cased; std::invalid_argument
    // unless it is 1 to 25 letters, digits or underscores.
    static QString ChannelLogin(const QString& channel);

    // How long received messages are held: the whole seconds of the channel's chat delay.
    static int ChatDelayMs(const std::optional<napis::Models::ChatProperties>& chatProps);

signals:
    void MsgReceived(const CorvaneApi::LiveChat::ChatEvent& event);

private:
    void CreateReadingSocket();
    void CreateSendingSocket();
    void CloseSendingSocket();
    void OnLines(bool reading, const QStringList& lines);
    void KeepAlive();
    void Send(const QString& line);

    QPointer<IrcConnection> mws;
    QPointer<OrderedDispatcher> mwsEvents_;
    QPointer<IrcConnection> SendMsgWS;
    QPointer<OrderedDispatcher> sendEvents_;
    QString _currentUser;
    QString _channel;
    std::optional<napis::Models::ChatProperties> _chatProps;
    std::shared_ptr<const Badges::v1::BadgesResponse> _twitchBadges;
    std::shared_ptr<const Badges::v1::BadgesResponse> _twitchGlobalBadges;
    std::shared_ptr<Emotes::BttvEmotesRes> _channelBttvEmotes;
    std::shared_ptr<Emotes::BttvEmotesRes> _globalBttvEmotes;
    std::shared_ptr<Emotes::FfzChanelEmoteRes> _channelFfzEmotes;
    std::shared_ptr<Emotes::FfzEmoteRes> _globalFfzEmotes;
    // The merged lookup lists of the two emote services; a parse keeps the one it started with.
    std::shared_ptr<const EmoteScanner> _emotes;
    quint64 emotesGeneration_ = 0;
    quint64 loadGeneration_ = 0;
    QTimer _pingTimer;
};

} // namespace CorvaneApi::LiveChat
