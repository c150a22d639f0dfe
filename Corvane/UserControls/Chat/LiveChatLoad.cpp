/*
 * Moves the chat panel to another channel or video, or empties it when the page leaves. A load is
 * one coroutine that takes a new number from _loadGeneration and compares it after each co_await,
 * so an overtaken load stops before it changes the newer one's panel. Properties and badges are
 * fetched before the chat starts; points, pickers and third-party emotes follow. DrainPending()
 * compares the same numbers to drop queued events of earlier loads.
 */
#include "UserControls/Chat/LiveChat.h"

#include "ApiHelpers.h"
#include "Badges/API.h"
#include "Emotes/BttvAPI.h"
#include "Emotes/FfzAPI.h"
#include "LiveChat/LiveChatIRC.h"
#include "LiveChat/ReChatManager.h"
#include "MainPage.h"
#include "Data/Global.h"
#include "UserControls/Chat/ChattersUC.h"
#include "UserControls/Chat/CheersUC.h"
#include "UserControls/Chat/EmotesUC.h"
#include "UserControls/Chat/LeaderboardUC.h"
#include "napis/Chats.h"

#include <QPointer>

#include <qcoro/qcorotimer.h>

#include <stdexcept>

namespace Corvane {

namespace {

using CorvaneApi::LiveChat::LiveChatIRC;

// With the step below this allows 100 waits, started at 0, 100 and so on up to 9900 ms; if the
// user is still missing then, LoadData() goes on with an empty login.
constexpr int UserWaitMs = 10000;
constexpr int UserWaitStepMs = 100;

QString ClientId()
{
    return Shared::ApiHelpers::ClientID().value_or(QString());
}

// The login as the chat client compares it; empty for a name that is no login.
QString ChatLogin(const QString& login)
{
    try {
        return LiveChatIRC::ChannelLogin(login);
    } catch (const std::invalid_argument&) {
        return QString();
    }
}

} // namespace

void LiveChat::Leave()
{
    // Makes a suspended LoadData() quit when it resumes, and DrainPending() drop what is already
    // queued.
    ++_loadGeneration;
    _msgs->Clear();
    _rechatManager->Reset();
    // _liveGeneration is not moved along, so live events keep an old number and are dropped until
    // a load takes the live client over.
    _rechatGeneration = _loadGeneration;
    _liveJoinPending = true;
    _channel.reset();
    UpdateClients();
    SetStatus(QString());
}

QCoro::Task<> LiveChat::LoadData(std::shared_ptr<UserNode> channel, bool isRechat, std::shared_ptr<VideoNode> video,
                                 bool refresh)
{
    // The widget can be destroyed while the coroutine is suspended, so superseded() tests self
    // before it reads a member through it.
    QPointer<LiveChat> self(this);
    const quint64 generation = ++_loadGeneration;
    const auto superseded = [&] { return !self || generation != self->_loadGeneration; };
    try {
        // These checks run after the number is taken and inside the try, so a call with a missing
        // argument also ends the earlier load and is reported like a failed one.
        if (!channel)
            throw std::invalid_argument("No channel to load the chat of.");
        if (isRechat && !video)
            throw std::invalid_argument("No video to replay the chat of.");

        _msgs->Clear();
        _rechatManager->Reset();
        _rechatGeneration = generation;
        if (isRechat) {
            _liveJoinPending = false;
            SetIsRechat(true);
        } else {
            // The same chat again keeps its connection, and its messages go on into the emptied
            // list; another channel's chat takes nothing until it is joined.
            const QString login = ChatLogin(channel->Login);
            // The empty test matters: _joinedLogin is empty while no join is known, so a name that
            // is no login would otherwise count as the same chat.
            const bool sameChat = !refresh && !login.isEmpty() && login == _joinedLogin;
            _liveJoinPending = !sameChat;
            if (sameChat)
                _liveGeneration = generation;
            SetIsRechat(false);
        }
        _channel = channel;
        SetStatus(QString());
        SetLoading(true);

        const QString clientId = ClientId();
        auto chatProps = co_await CorvaneApi::napis::Chats::GetChatProperties(channel->Id, clientId);
        // The reply stays in a local until this check, or a slow answer for the old channel would
        // overwrite the new one's properties.
        if (superseded())
            co_return;
        _chatProps = std::move(chatProps);

        auto badges = co_await CorvaneApi::Badges::v1::API::GetChannelBadges(channel->Id, clientId);
        if (superseded())
            co_return;
        _twitchBadges = std::move(badges);

        if (!GlobalBadges) {
            auto global = co_await CorvaneApi::Badges::v1::API::GetGlobalBadges(clientId);
            // Tested again because another load may have filled it during the wait. It is stored
            // before the superseded check, as the global set belongs to no channel and serves
            // later loads too.
            if (!GlobalBadges)
                GlobalBadges = std::move(global);
            if (superseded())
                co_return;
        }

        ShowChatProperties();

        if (!isRechat) {
            _liveChatIrc->LoadBadges(_twitchBadges, GlobalBadges);
            // Set before the join, so that lines arriving while LoadLiveChat() still runs pass
            // DrainPending().
            _liveGeneration = generation;
            _liveJoinPending = false;
            // Stays empty until the join is done, so a load that overtakes this one meanwhile does
            // not take the channel for joined.
            _joinedLogin.clear();
            UpdateClients();
            // Right after a sign-in the main page is still asking for the user, whose login the
            // sending connection logs in with.
            for (int waited = 0; Global::IsAuthed() && !MainPage::User && waited < UserWaitMs; waited += UserWaitStepMs) {
                co_await QCoro::sleepFor(std::chrono::milliseconds(UserWaitStepMs));
                if (superseded())
                    co_return;
            }
            const QString currentUser = MainPage::User ? MainPage::User->Login : QString();
            co_await _liveChatIrc->LoadLiveChat(channel->Login, currentUser, _chatProps, refresh);
            if (superseded())
                co_return;
            _joinedLogin = ChatLogin(channel->Login);
            // The ring stops here for live chat, although points and emotes are still to come; a
            // replay keeps it until the end.
            SetLoading(false);
        } else {
            co_await _rechatManager->LoadData(*video, GlobalBadges, _twitchBadges);
            if (superseded())
                co_return;
        }

        // The pickers and lists follow the channel; the points and the emote picker's groups
        // never end the chat load.
        _cheerC->SetChannelId(channel->Id);
        _chattersUC->SetChannelLogin(channel->Login);
        _leaderboardUC->SetChannelId(channel->Id);
        co_await LoadPoints(channel, generation);
        if (superseded())
            co_return;
        co_await LoadEmotePicker(channel->Login);
        if (superseded())
            co_return;

        // The independent emote services are extras: without them the chat goes on with the
        // service's own emotes.
        auto channelBttv = co_await CorvaneApi::Emotes::BttvAPI::GetChanelEmotes(channel->Login);
        if (superseded())
            co_return;
        _channelBttv = std::move(channelBttv);
        auto channelFfz = co_await CorvaneApi::Emotes::FfzAPI::GetChanelEmotes(channel->Id);
        if (superseded())
            co_return;
        _channelFfz = std::move(channelFfz);
        if (!BTTVEmotes) {
            std::shared_ptr<CorvaneApi::Emotes::BttvEmotesRes> global;
            try {
                global = co_await CorvaneApi::Emotes::BttvAPI::GetGlobalEmotes();
            } catch (...) {
                // Asked for again by the next load.
            }
            if (!BTTVEmotes)
                BTTVEmotes = std::move(global);
            if (superseded())
                co_return;
        }
        if (!FfzEmotes) {
            auto global = co_await CorvaneApi::Emotes::FfzAPI::GetGlobalEmotes();
            if (!FfzEmotes)
                FfzEmotes = std::move(global);
            if (superseded())
                co_return;
        }

        if (!isRechat) {
            co_await _liveChatIrc->LoadEmotes(_channelBttv, BTTVEmotes, _channelFfz, FfzEmotes);
            if (superseded())
                co_return;
        } else {
            _rechatManager->LoadEmotes(_channelBttv, BTTVEmotes, _channelFfz, FfzEmotes);
        }
        _emoUC->LoadCustomEmotes(_channelBttv, BTTVEmotes, _channelFfz, FfzEmotes);
        SetLoading(false);
    } catch (...) {
        if (superseded())
            co_return;
        // A failure after the join clears this too, so the next load of the same channel does not
        // take the sameChat path.
        _joinedLogin.clear();
        SetLoading(false);
        SetStatus(tr("The chat could not be loaded."));
        throw;
    }
}

} // namespace Corvane
