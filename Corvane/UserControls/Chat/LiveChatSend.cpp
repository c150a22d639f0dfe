/*
 * Turns what the viewer does in the chat panel's input area into box edits, messages, a colour
 * change or stored settings. Choosing a suggestion raises _fromChosen; while it is up, text
 * changes are ignored, and the submit that follows lowers it and completes the name instead of
 * sending. An ordinary submit goes to the replay or to the live chat, depending on _isRechat. The
 * coroutines go on after an await only if the panel still exists, and report the outcome through
 * SetStatus.
 */
#include "UserControls/Chat/LiveChat.h"

#include "Data/Global.h"
#include "LiveChat/LiveChatIRC.h"
#include "LiveChat/ReChatManager.h"
#include "Settings.h"
#include "UserControls/Chat/ChatSuggestBox.h"
#include "UserControls/Chat/MessageTB.h"

#include <QPointer>

#include <exception>
#include <stdexcept>

namespace Corvane {

namespace {

constexpr int OldestNamesOffered = 3;

using Shared::Settings;

// An exception_ptr can be inspected only by rethrowing it. Anything not derived from
// std::exception gives a null string, for which the send path shows its message without a reason.
QString FailureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

} // namespace

QCoro::Task<> LiveChat::SendTB_QuerySubmitted(QString text, QVariant chosen)
{
    QPointer<LiveChat> self(this);
    if (_fromChosen) {
        // This submit applies the chosen name instead of sending.
        _fromChosen = false;
        const QRegularExpressionMatch match = _userPartten.match(_sendTB->Text());
        if (match.hasMatch() && chosen.isValid()) {
            const QString current = _sendTB->Text();
            // Keeps the text before the captured partial name and puts the chosen name and a space
            // after it: with "hi @al", if the group starts at 4, choosing "alice" gives "hi @alice
            // ".
            _sendTB->SetText(current.left(match.capturedStart(1)) + chosen.toString() + QLatin1Char(' '));
        }
        _sendTB->FocusText();
        co_return;
    }
    const QString message = text.trimmed();
    if (message.isEmpty())
        co_return;
    // Only the replay takes a signed-out viewer's text (as a comment it refuses itself).
    if (!_isRechat && !Global::IsAuthed()) {
        SetStatus(tr("Sign in to send chat messages."));
        co_return;
    }
    // Until the channel is joined the text would go to the one the panel left, or nowhere:
    // the box keeps it to be sent again.
    if (!_channel || (!_isRechat && !IsLiveJoined())) {
        SetStatus(tr("The chat is still joining the channel; send again in a moment."));
        co_return;
    }
    std::exception_ptr failure;
    try {
        if (_isRechat) {
            co_await _rechatManager->SendMsg(message);
        } else {
            co_await _liveChatIrc->SendText(_channel->Login, message);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The panel can be destroyed during the await, so this check comes before any further member
    // access, on failure as on success; the exception was stored to make that possible.
    if (!self)
        co_return;
    if (failure) {
        // The text stays in the box, to be sent again.
        const QString reason = FailureText(failure);
        SetStatus(reason.isEmpty() ? tr("The message was not sent.") : tr("The message was not sent: %1").arg(reason));
        co_return;
    }
    SetStatus(QString());
    _sendTB->SetText(QString());
}

// Needs _channel to be set, which the submit handler tests first. The joined login is compared
// with the form ChannelLogin gives the name, and a login it rejects counts as not joined.
bool LiveChat::IsLiveJoined() const
{
    if (_liveJoinPending || _joinedLogin.isEmpty())
        return false;
    try {
        return _joinedLogin == CorvaneApi::LiveChat::LiveChatIRC::ChannelLogin(_channel->Login);
    } catch (const std::invalid_argument&) {
        return false;
    }
}

void LiveChat::SendTB_TextChanged(const QString& text)
{
    if (_fromChosen)
        return;
    try {
        const QRegularExpressionMatch match = _userPartten.match(text);
        if (!match.hasMatch()) {
            _sendTB->SetSuggestions({});
            return;
        }
        const QString partial = match.captured(1).toLower();
        QStringList suggestions;
        if (!partial.isEmpty()) {
            for (const QString& name : _users) {
                if (name.toLower().startsWith(partial))
                    suggestions.append(name);
            }
        } else {
            // A match with nothing typed yet offers the channel's login, then the first three
            // entries of _users; with five users that makes four suggestions.
            if (_channel)
                suggestions.append(_channel->Login);
            suggestions.append(_users.mid(0, OldestNamesOffered));
        }
        _sendTB->SetSuggestions(suggestions);
    } catch (...) {
        // The suggestions stay as they were.
    }
}

void LiveChat::SendTB_SuggestionChosen(const QString&)
{
    _fromChosen = true;
}

void LiveChat::EmoUC_EmoteChosen(const QString& e)
{
    // Trimming removes the joining space when the box was empty, leaving the emote alone.
    _sendTB->SetText((_sendTB->Text() + QLatin1Char(' ') + e).trimmed());
}

void LiveChat::CheerC_CheerSelected(const QString& e)
{
    _sendTB->SetText(e);
}

QCoro::Task<> LiveChat::ColorGridView_SelectionChanged(QString color)
{
    QPointer<LiveChat> self(this);
    // The colour command goes over the signed-in user's own connection.
    if (!Global::IsAuthed()) {
        SetStatus(tr("Sign in to change the colour of your name."));
        co_return;
    }
    std::exception_ptr failure;
    try {
        if (!_channel)
            throw std::runtime_error("No chat is loaded.");
        co_await _liveChatIrc->ColorUserName(_channel->Login, color);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        SetStatus(tr("The colour could not be changed: %1").arg(FailureText(failure)));
    else
        SetStatus(QString());
}

void LiveChat::ChatTimeSwitch_Click(bool on)
{
    // Stored before the broadcast: each message control reads the setting when told, not the
    // argument, so the other order would show the old state.
    Settings::SetValue(Settings::ChatTimeKey, on);
    MessageTB::UpdateTimeVisibility(on);
}

void LiveChat::AutoClaimSwitch_Click(bool on)
{
    Settings::SetValue(Settings::AutoClaimKey, on);
}

void LiveChat::GifCB_Click(bool on)
{
    Settings::SetValue(Settings::GifKey, on);
}

} // namespace Corvane
