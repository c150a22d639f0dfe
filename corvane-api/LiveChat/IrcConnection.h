#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include "LiveChat/OneShot.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace CorvaneApi::LiveChat {

// The two login frames of a connection.
struct IrcLogin {
    QString Pass;
    QString Nick;
    bool CarriesSecret = false; // the pass is the account token
};

// One WebSocket connection to the chat service on the UI thread: login, capabilities, the
// channel it has joined, answers to the service's PING, and reconnection after a drop.
// Received frames are split into lines; every line that the connection does not handle itself
// is handed on through LinesReceived, in arrival order.
class IrcConnection : public QObject {
    Q_OBJECT
public:
    // Gives the login for each (re)connection; nullopt when there is none any more (signed
    // out), which ends reconnecting.
    using LoginSource = std::function<std::optional<IrcLogin>()>;

    explicit IrcConnection(LoginSource login, QObject* parent = nullptr);
    ~IrcConnection() override;

    // Connects to the configured chat address, logs in and requests the capabilities, unless
    // that has been done already; an open under way is awaited, and a reconnect that waits
    // for its turn starts at once. Fails with std::runtime_error when the address cannot be
    // reached (the connection is then tried again after the reconnect wait), when a secret
    // would travel unencrypted, or when the connection is closed meanwhile.
    QCoro::Task<> Open();

    // Connected, logged in and the capabilities requested.
    bool IsLoggedIn() const { return state_ == State::Ready; }

    // Sends "JOIN #channel" and remembers the channel, which is joined again after a reconnect.
    void Join(const QString& channel);
    // Sends "PART #channel" for the joined channel and forgets it.
    void Part();
    QString Channel() const { return channel_; }

    // Sends one line as one text message. CR, LF and NUL become blanks, so the text cannot
    // carry a second command. Returns false (nothing sent) when the socket is not connected.
    bool Send(QString line);

    // Ends the connection for good: no reconnect, an open under way fails.
    void Close();

    // The wait before the next reconnect attempt.
    int NextReconnectDelayMs() const { return backoffMs_; }

    // Whether a secret may be sent to `url`: over wss, or over plain ws to this machine only.
    static bool MayCarrySecret(const QUrl& url);

signals:
    void LinesReceived(const QStringList& lines);
    void Up();   // logged in, also after each reconnect
    void Down(); // the service closed the connection or the network dropped it

private:
    enum class State { Idle, Opening, Ready, Down, Closed };

    // One connection attempt; its outcome is awaited by Open.
    struct Attempt {
        OneShot Done;
        QString Error;
    };

    void StartConnect();
    void Fail(const QString& error);
    void OnConnected();
    void OnSocketGone();
    void OnText(const QString& frame);
    void ScheduleReconnect();
    void DropSocket();

    LoginSource login_;
    QPointer<QWebSocket> socket_;
    State state_ = State::Idle;
    bool wasReady_ = false; // has been logged in on this connection
    QString channel_;
    std::shared_ptr<Attempt> attempt_;
    QTimer reconnectTimer_;
    int backoffMs_;
};

} // namespace CorvaneApi::LiveChat
