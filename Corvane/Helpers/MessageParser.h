#pragma once

#include "Data/ChatMessage.h"
#include "ParagraphModel.h"
#include "UserControls/Chat/ChatSizes.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringView>

#include <qcoro/qcorotask.h>

#include <optional>

// Writes one chat or whisper message as paragraph markup: time stamp, badges, coloured name,
// separator, then the text with emote pictures, links and mentions of the signed-in viewer.
namespace Corvane::MessageParser {

// Text size and the badge and emote sizes of a size profile.
struct ChatSizeProfile {
    int FontSize = 13;
    QSize Badge{20, 20};
    QSize Emote{24, 24};

    friend bool operator==(const ChatSizeProfile&, const ChatSizeProfile&) = default;
};

// The profile of `size`; nullopt for a value outside the enumeration (the caller keeps the
// profile it had).
std::optional<ChatSizeProfile> ProfileOf(ChatSizes size);

// Everything a render needs besides the message, taken on the UI thread before the markup is
// written elsewhere, so the writer reads no shared state.
struct MessageRenderOptions {
    bool ShowTime = false;         // the "chat-time" setting
    bool AnimateEmotes = false;    // the "gif" setting
    std::optional<QString> Login;  // the signed-in viewer, for mentions
    ChatSizeProfile Sizes;
    QColor TimeColor = Qt::black;  // the time stamp's colour (drawn at 0.7 opacity)
    bool ShowUserName = true;      // badges, name and separator
    // The name colour of a sender without one; none leaves such a name in the text colour.
    std::optional<QColor> RandomNameColor;
    QString TwitchEmoteUrl;        // address templates, "{0}" standing for the emote id
    QString BttvEmoteUrl;
};

// The options of a render now: the settings, the signed-in viewer, the configured emote image
// addresses and, when `randomColor` holds, a random table colour. UI thread only.
MessageRenderOptions CurrentOptions(const ChatSizeProfile& sizes, bool showUserName, bool randomColor,
                                    const QColor& timeColor);

// The paragraph markup of `msg`; nullopt when the message cannot be written (emote places that
// overlap or lie outside the text), in which case nothing of it is shown.
std::optional<QString> BuildMarkup(const CorvaneApi::Data::ChatMessage& msg, const MessageRenderOptions& options);

// Writes the markup and reads it back into a paragraph on the thread pool.
QCoro::Task<std::optional<Platform::ParagraphModel>> ParseMsg(CorvaneApi::Data::ChatMessage msg,
                                                               MessageRenderOptions options);

// Appends the runs of one plain piece of text: links as hyperlinks (http, https and mailto
// targets only; any other target stays text), mentions of `login` and "@" names bold italic.
void UpdateDescriptionWithLinks(const QString& value, QString& paragraph, const std::optional<QString>& login);

// The time stamp's text: two-digit hours of the day, ":", two-digit minutes and a space.
QString TimeStampText(std::chrono::milliseconds time);

// `text` made safe for an attribute value: characters XML forbids are removed, markup
// characters and U+00A0..U+00FF become references, a character beyond U+FFFF one reference
// of its code point, and a lone surrogate the reference of U+FFFD.
QString XmlEncode(QStringView text);

} // namespace Corvane::MessageParser
