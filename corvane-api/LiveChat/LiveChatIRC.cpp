/*
 * Joins a chat channel over up to two connections: a guest one that reads, and one with the user's
 * account that sends and also delivers lines. LoadLiveChat opens them, and their lines go through
 * OnLines to a dispatcher per connection, whose results leave as MsgReceived. LoadEmotes and
 * LoadBadges supply the data that OnLines hands along with each batch. Generation counters let a
 * call that resumes after a wait notice that a newer one has replaced it. Reset discards both
 * connections and makes a new reading one.
 */
#include "LiveChatIRC.h"

#include "Config/AppConfig.h"
#include "LiveChat/ChatLineHandler.h"
#include "LiveChat/EmoteScanner.h"
#include "LiveChat/IrcConnection.h"
#include "LiveChat/OrderedDispatcher.h"
#include "napis/Authentications.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace CorvaneApi::LiveChat {

namespace {

constexpr int kKeepAliveMs = 270000; // 4.5 minutes

// Runs on a worker thread, so it takes everything by value and touches no member of LiveChatIRC.
std::shared_ptr<const EmoteScanner> BuildScanner(std::shared_ptr<Emotes::BttvEmotesRes> channelBttv,
                                                 std::shared_ptr<Emotes::BttvEmotesRes> globalBttv,
                                                 std::shared_ptr<Emotes::FfzChanelEmoteRes> channelFfz,
                                                 std::shared_ptr<Emotes::FfzEmoteRes> globalFfz,
                                                 EmoteScanner::BttvList previousBttv)
{
    return std::make_shared<const EmoteScanner>(
        EmoteScanner::MergeBttv(channelBttv, globalBttv, std::move(previousBttv)),
        EmoteScanner::MergeFfz(channelFfz, globalFfz, true));
}

} // namespace

LiveChatIRC::LiveChatIRC(QObject* parent) : QObject(parent)
{
    // Created but not connected; LoadLiveChat opens it.
    CreateReadingSocket();
    _pingTimer.setInterval(kKeepAliveMs);
    connect(&_pingTimer, &QTimer::timeout, this, &LiveChatIRC::KeepAlive);
    // Signing out ends the sending connection, while reading goes on under the guest login.
    connect(&napis::Authentications::Events(), &napis::AuthenticationsEvents::AuthChanged, this, [this](bool authed) {
        if (!authed)
            CloseSendingSocket();
    });
}

LiveChatIRC::~LiveChatIRC()
{
    // The connections go with this object's children; nothing of theirs may call back into it.
    for (QObject* child : {static_cast<QObject*>(mws.data()), static_cast<QObject*>(SendMsgWS.data()),
                           static_cast<QObject*>(mwsEvents_.data()), static_cast<QObject*>(sendEvents_.data())}) {
        if (child)
            child->disconnect(this);
    }
}

QCoro::Task<> LiveChatIRC::LoadEmotes(std::shared_ptr<Emotes::BttvEmotesRes> channelBttvEmotes,
                                      std::shared_ptr<Emotes::BttvEmotesRes> globalBttvEmotes,
                                      std::shared_ptr<Emotes::FfzChanelEmoteRes> channelFfzEmotes,
                                      std::shared_ptr<Emotes::FfzEmoteRes> GlobalFfzEmotes)
{
    // The object may be deleted during the wait below, so members are reached through this pointer
    // afterwards.
    QPointer<LiveChatIRC> self(this);
    _channelBttvEmotes = channelBttvEmotes;
    _globalBttvEmotes = globalBttvEmotes;
    _channelFfzEmotes = channelFfzEmotes;
    _globalFfzEmotes = GlobalFfzEmotes;
    const quint64 generation = ++emotesGeneration_;
    // Copied before the wait, because MergeBttv falls back to it when a reply is missing. Until
    // the new scanner is ready, messages use the old one.
    EmoteScanner::BttvList previous = _emotes ? _emotes->Bttv() : EmoteScanner::BttvList();
    std::shared_ptr<const EmoteScanner> scanner = co_await QtConcurrent::run(
        BuildScanner, channelBttvEmotes, globalBttvEmotes, channelFfzEmotes, GlobalFfzEmotes, std::move(previous));
    // A later call has the newer lists.
    if (!self || generation != self->emotesGeneration_)
        co_return;
    self->_emotes = std::move(scanner);
}

void LiveChatIRC::LoadBadges(std::shared_ptr<Badges::v1::BadgesResponse> twitchBadges,
                             std::shared_ptr<Badges::v1::BadgesResponse> twitchGlobalBadges)
{
    _twitchBadges = std::move(twitchBadges);
    _twitchGlobalBadges = std::move(twitchGlobalBadges);
}

QCoro::Task<> LiveChatIRC::LoadLiveChat(QString channel, QString currentUser,
                                        std::optional<napis::Models::ChatProperties> chatProps, bool reset)
{
    // An invalid name throws here, before anything is changed.
    const QString login = ChannelLogin(channel);
    // A repeated call for the loaded channel ignores its other arguments unless reset is set.
    if (!_channel.isEmpty() && !reset && _channel == login)
        co_return;
    if (reset)
        Reset();
    QPointer<LiveChatIRC> self(this);
    // A later call takes over: this one stops at its next step.
    const quint64 generation = ++loadGeneration_;
    // Tests self first: once the object is gone, its counter must not be read.
    const auto superseded = [&] { return !self || generation != self->loadGeneration_; };

    // Leaves the old channel on connections that are kept. After a reset the new connection has no
    // channel, and this does nothing.
    mws->Part();
    if (SendMsgWS)
        SendMsgWS->Part();
    _currentUser = currentUser;
    _channel = login;
    _chatProps = chatProps;
    const bool authed = napis::Authentications::IsAuthed();

    // A call that a later one took over (or a reset ended) stops quietly, failed or not.
    // The channel is joined as soon as a connection is up: at once when it is, or when a
    // connection that failed is tried again and gets through. So both sockets are opened
    // even when the first fails, and the first failure is what the call reports.
    std::exception_ptr failure;
    // A plain copy, since Reset may replace mws while Open is awaited.
    IrcConnection* reading = mws;
    // Joined before opening: a live connection sends JOIN now, a new one remembers the channel and
    // sends it after login.
    reading->Join(login);
    try {
        co_await reading->Open();
    } catch (...) {
        // Kept for later, because a coroutine cannot await inside a catch block and the sending
        // connection is to be tried anyway.
        failure = std::current_exception();
    }
    if (superseded())
        co_return;

    if (authed) {
        if (!SendMsgWS)
            CreateSendingSocket();
        IrcConnection* sending = SendMsgWS;
        sending->Join(login);
        std::exception_ptr sendingFailure;
        try {
            co_await sending->Open();
        } catch (...) {
            sendingFailure = std::current_exception();
        }
        if (superseded())
            co_return;
        // Signed out meanwhile: the chat goes on as a guest's.
        if (sendingFailure && SendMsgWS && !failure)
            failure = sendingFailure;
    }
    if (failure)
        std::rethrow_exception(failure);
    emit MsgReceived(QStringLiteral("Welcome!"));
}

void LiveChatIRC::Reset()
{
    // Raised first, so a load whose open fails through the Close below sees itself as superseded
    // and ends without an error.
    ++loadGeneration_;
    IrcConnection* reading = mws;
    OrderedDispatcher* readingEvents = mwsEvents_;
    // Cleared before Close, which may resume waiting code; that code then finds no connection that
    // is about to be deleted.
    mws = nullptr;
    mwsEvents_ = nullptr;
    if (reading) {
        reading->disconnect(this);
        reading->Close();
        reading->deleteLater();
    }
    if (readingEvents) {
        readingEvents->disconnect(this);
        readingEvents->deleteLater();
    }
    CloseSendingSocket();
    _channel.clear();
    CreateReadingSocket();
}

QCoro::Task<> LiveChatIRC::SendText(QString channel, QString msg)
{
    // The two-argument form of arg fills both places in one pass, so a "%1" typed in the message
    // stays as it is. Errors from ChannelLogin or Send reach whoever awaits the task.
    Send(QStringLiteral("PRIVMSG #%1 :%2").arg(ChannelLogin(channel), msg));
    co_return;
}

QCoro::Task<> LiveChatIRC::ColorUserName(QString channel, QString color_str)
{
    // Travels like a chat message, with the colour as the argument of a .color command in the
    // text.
    Send(QStringLiteral("PRIVMSG #%1 :.color %2 ").arg(ChannelLogin(channel), color_str));
    co_return;
}

QString LiveChatIRC::ChannelLogin(const QString& channel)
{
    // Matches the whole name, so " Some_Name " becomes "some_name", while a blank or '#' inside is
    // refused and cannot alter the IRC line built from it.
    static const QRegularExpression login(QStringLiteral("\\A[a-z0-9_]{1,25}\\z"));
    const QString name = channel.trimmed().toLower();
    if (!login.match(name).hasMatch())
        throw std::invalid_argument("The channel name is not a valid login.");
    return name;
}

int LiveChatIRC::ChatDelayMs(const std::optional<napis::Models::ChatProperties>& chatProps)
{
    // Written as a negated comparison so that NaN counts as no delay too.
    if (!chatProps || !(chatProps->ChatDelayDuration > 0))
        return 0;
    // Whole seconds, at most a day: 2.7 gives 2000 ms and 0.5 gives 0. The cap comes before the
    // cast and keeps the product at 86400000 or less, which fits an int.
    const double seconds = std::min(std::floor(chatProps->ChatDelayDuration), 86400.0);
    return static_cast<int>(seconds) * 1000;
}

void LiveChatIRC::CreateReadingSocket()
{
    mws = new IrcConnection(
        [] {
            // Runs for each connection, so a reconnect gets a new guest number from 0 to 99998.
            // The false flag lets this login use plain ws to any host.
            return std::optional<IrcLogin>(IrcLogin{
                Corvane::Shared::AppConfig::Text("chat.guestPassword"),
                QStringLiteral("justinfan%1").arg(QRandomGenerator::global()->bounded(99999)), false});
        },
        this);
    mwsEvents_ = new OrderedDispatcher(this);
    connect(mws, &IrcConnection::LinesReceived, this, [this](const QStringList& lines) { OnLines(true, lines); });
    connect(mwsEvents_, &OrderedDispatcher::Ready, this, &LiveChatIRC::MsgReceived);
}

void LiveChatIRC::CreateSendingSocket()
{
    SendMsgWS = new IrcConnection(
        [this]() -> std::optional<IrcLogin> {
            // Token and user name are read at each connection, so a reconnect uses the current
            // ones. Without a token the connection stops retrying.
            const std::optional<QString> token = napis::Authentications::GetAccessToken();
            if (!token)
                return std::nullopt;
            return IrcLogin{QStringLiteral("oauth:%1").arg(*token), _currentUser, true};
        },
        this);
    sendEvents_ = new OrderedDispatcher(this);
    connect(SendMsgWS, &IrcConnection::LinesReceived, this,
            [this](const QStringList& lines) { OnLines(false, lines); });
    // The keep-alive runs while the sending socket is logged in.
    connect(SendMsgWS, &IrcConnection::Up, &_pingTimer, qOverload<>(&QTimer::start));
    connect(SendMsgWS, &IrcConnection::Down, &_pingTimer, &QTimer::stop);
    connect(sendEvents_, &OrderedDispatcher::Ready, this, &LiveChatIRC::MsgReceived);
}

void LiveChatIRC::CloseSendingSocket()
{
    // Stopped by hand, because IrcConnection::Close does not emit Down.
    _pingTimer.stop();
    IrcConnection* sending = SendMsgWS;
    OrderedDispatcher* sendingEvents = sendEvents_;
    SendMsgWS = nullptr;
    sendEvents_ = nullptr;
    if (sending) {
        // Cut before Close and the deferred deletion, so neither this object nor the timer hears
        // from the old connection again.
        sending->disconnect(this);
        sending->disconnect(&_pingTimer);
        sending->Close();
        sending->deleteLater();
    }
    if (sendingEvents) {
        sendingEvents->disconnect(this);
        sendingEvents->deleteLater();
    }
}

void LiveChatIRC::OnLines(bool reading, const QStringList& lines)
{
    if (!IsActive)
        return;
    IrcConnection* connection = reading ? mws.data() : SendMsgWS.data();
    OrderedDispatcher* dispatcher = reading ? mwsEvents_.data() : sendEvents_.data();
    // Nothing can be delivered for a connection that has already been taken down.
    if (!connection || !dispatcher)
        return;
    ChatLineContext context;
    context.IsReadingSocket = reading;
    // While the sending connection is logged in, the reading one has this flag off, so a notice
    // that reaches both is not raised twice.
    context.RaisesNotices = !reading || !(SendMsgWS && SendMsgWS->IsLoggedIn());
    // The channel of the connection that delivered the lines, which is empty once it has parted.
    context.Channel = connection->Channel();
    context.CurrentUser = SendMsgWS ? _currentUser : QString();
    context.DelayMs = ChatDelayMs(_chatProps);
    context.Sources = {_twitchBadges, _twitchGlobalBadges, _emotes};
    // The job owns its copies of the lines and the context, so a later change of channel, user or
    // delay does not affect lines already received.
    dispatcher->Submit([lines, context = std::move(context)] { return HandleLines(lines, context); });
}

// The timer is started by the sending connection's Up signal, so a guest without that connection
// sends no PING from here. A false result from Send is ignored, as reconnecting is the
// connection's own task.
void LiveChatIRC::KeepAlive()
{
    if (mws)
        mws->Send(QStringLiteral("PING"));
    if (SendMsgWS)
        SendMsgWS->Send(QStringLiteral("PING"));
}

void LiveChatIRC::Send(const QString& line)
{
    // The reading connection is no substitute, since it is logged in as a guest. Both failures
    // throw, so a message that was not handed to the socket does not pass for sent.
    if (!SendMsgWS)
        throw std::runtime_error("Sign in to send chat messages.");
    if (!SendMsgWS->Send(line))
        throw std::runtime_error("The chat is not connected; the message was not sent.");
}

} // namespace CorvaneApi::LiveChat
