#include "Helpers/MessageParser.h"

#include "ViewModels/ChatTime.h"

#include "Data/SingleIndexChatEmoticon.h"
#include "GqlEmotes.h"
#include "Helpers/ColorHelpers.h"
#include "Helpers/MyParser.h"
#include "MainPage.h"
#include "MarkupLoader.h"
#include "Settings.h"

#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cstdlib>

namespace Corvane::MessageParser {

namespace {

using CorvaneApi::Data::ChatEmoticon;
using CorvaneApi::Data::ChatMessage;
using CorvaneApi::Data::EmoticaionServer;
using CorvaneApi::Data::SingleIndexChatEmoticon;
using MyParser::Attribute;
using MyParser::CreateObjectString;
using MyParser::Property;

bool IsForbidden(char16_t c)
{
    return (c <= 0x08) || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F) || c == 0xFFFE || c == 0xFFFF;
}

void AppendReference(QString& out, uint codePoint)
{
    out += QLatin1String("&#") + QString::number(codePoint) + QLatin1Char(';');
}

// Lone surrogates become U+FFFD, one code unit for one, so emote places still fit the text
// and the pattern engine gets valid UTF-16.
QString WithoutLoneSurrogates(const QString& text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            result[i] = QChar::ReplacementCharacter;
    }
    return result;
}

// "#RRGGBB" exactly; anything else is no colour.
bool IsColor(const QString& color)
{
    return ColorHelpers::ConvertToColor2(color).has_value();
}

// The eight-digit form "#AARRGGBB", upper-case.
QString ColorText(const QColor& color)
{
    return QString::asprintf("#%02X%02X%02X%02X", color.alpha(), color.red(), color.green(), color.blue());
}

QString Run(const QString& text, QList<PropertyString> more = {})
{
    more.prepend(Attribute(QStringLiteral("Text"), text));
    return CreateObjectString(QStringLiteral("Run"), more);
}

QString TimeStamp(const ChatMessage& msg, const MessageRenderOptions& options)
{
    const QString brush = CreateObjectString(QStringLiteral("SolidColorBrush"),
                                             {Attribute(QStringLiteral("Color"), ColorText(options.TimeColor)),
                                              Attribute(QStringLiteral("Opacity"), QStringLiteral("0.7"))});
    return Run(TimeStampText(msg.Time), {Property(QStringLiteral("Foreground"), brush)});
}

QString Picture(QList<PropertyString> imageProps, QList<PropertyString> bitmapProps)
{
    const QString bitmap = CreateObjectString(QStringLiteral("BitmapImage"), bitmapProps);
    imageProps.append(Property(QStringLiteral("Source"), bitmap));
    const QString image = CreateObjectString(QStringLiteral("Image"), imageProps);
    return CreateObjectString(QStringLiteral("InlineUIContainer"), {Property(QStringLiteral("Child"), image)});
}

QString Badges(const ChatMessage& msg, const MessageRenderOptions& options)
{
    QString markup;
    if (!msg.Badges)
        return markup;
    const QString width = QString::number(options.Sizes.Badge.width());
    const QString height = QString::number(options.Sizes.Badge.height());
    for (const auto& badge : *msg.Badges) {
        if (!badge)
            continue;
        QList<PropertyString> image{Attribute(QStringLiteral("Height"), height),
                                    Attribute(QStringLiteral("Width"), width),
                                    Attribute(QStringLiteral("Margin"), QStringLiteral("0, 0, 2, -3"))};
        if (!badge->Title.isEmpty())
            image.append(Attribute(QStringLiteral("ToolTipService.ToolTip"), badge->Title));
        markup += Picture(image, {Attribute(QStringLiteral("UriSource"), badge->ImageUrl1X.toString()),
                                  Attribute(QStringLiteral("DecodePixelWidth"), width),
                                  Attribute(QStringLiteral("CreateOptions"), QStringLiteral("None"))});
    }
    return markup;
}

QString Name(const ChatMessage& msg, const MessageRenderOptions& options)
{
    QList<PropertyString> props{Attribute(QStringLiteral("FontWeight"), QStringLiteral("SemiBold"))};
    if (!msg.Color.isEmpty()) {
        // A colour of another form is left out rather than written as received.
        if (IsColor(msg.Color))
            props.append(Attribute(QStringLiteral("Foreground"), msg.Color));
    } else if (options.RandomNameColor) {
        props.append(Attribute(QStringLiteral("Foreground"), ColorText(*options.RandomNameColor)));
    }
    return Run(msg.DisplayName, props);
}

QString EmoteAddress(const SingleIndexChatEmoticon& emote, const MessageRenderOptions& options)
{
    switch (emote.Type) {
    case EmoticaionServer::Twitch:
        return QString(options.TwitchEmoteUrl).replace(QLatin1String("{0}"), emote.Id);
    case EmoticaionServer::BTTV:
        return QString(options.BttvEmoteUrl).replace(QLatin1String("{0}"), emote.Id);
    case EmoticaionServer::FFZ:
        return emote.Source.startsWith(QLatin1String("http")) ? emote.Source : QLatin1String("https:") + emote.Source;
    }
    return {};
}

QString Emote(const SingleIndexChatEmoticon& emote, const QString& code, const MessageRenderOptions& options)
{
    const QString height = QString::number(options.Sizes.Emote.height());
    return Picture({Attribute(QStringLiteral("Height"), height),
                    Attribute(QStringLiteral("Margin"), QStringLiteral("0, 0, 1, -3")),
                    Attribute(QStringLiteral("Stretch"), QStringLiteral("Uniform")),
                    Attribute(QStringLiteral("ToolTipService.ToolTip"), code)},
                   {Attribute(QStringLiteral("UriSource"), EmoteAddress(emote, options)),
                    Attribute(QStringLiteral("DecodePixelHeight"), height),
                    Attribute(QStringLiteral("CreateOptions"), QStringLiteral("None")),
                    Attribute(QStringLiteral("AutoPlay"),
                              options.AnimateEmotes ? QStringLiteral("True") : QStringLiteral("False"))});
}

// The text with its emotes in place; false when an emote place overlaps an earlier one or
// does not lie inside the text.
bool AppendText(const QString& text, const std::optional<QList<ChatEmoticon>>& emoticons,
                const MessageRenderOptions& options, QString& markup)
{
    if (!emoticons) {
        UpdateDescriptionWithLinks(text.trimmed(), markup, options.Login);
        return true;
    }
    QList<SingleIndexChatEmoticon> places;
    for (const ChatEmoticon& emote : *emoticons)
        for (const auto& index : emote.Indexes)
            places.append(SingleIndexChatEmoticon{emote.Id, index, emote.Type, emote.Source});
    std::stable_sort(places.begin(), places.end(),
                     [](const auto& a, const auto& b) { return a.Index.First < b.Index.First; });
    qsizetype cursor = 0;
    for (const SingleIndexChatEmoticon& place : places) {
        const qsizetype first = place.Index.First;
        const qsizetype last = place.Index.Last;
        if (first < cursor || last < first || last >= text.size())
            return false;
        UpdateDescriptionWithLinks(text.mid(cursor, first - cursor), markup, options.Login);
        markup += Emote(place, text.mid(first, last - first + 1), options);
        cursor = last + 1;
    }
    if (cursor < text.size())
        UpdateDescriptionWithLinks(text.mid(cursor).trimmed(), markup, options.Login);
    return true;
}

// What the pattern calls a word character: letters, non-spacing marks, decimal digits and
// connector punctuation (not other numbers), as the pattern's original engine has it.
constexpr char Word[] = R"(\p{L}\p{Mn}\p{Nd}\p{Pc})";

// A scheme with its address, a "www" address or a name@ address, then an optional path, query
// and fragment. Every \w stands inside brackets and becomes the word characters above; the
// hyphen after it is a literal hyphen.
QString LinkPattern()
{
    QString pattern = QStringLiteral(
        R"((([A-Za-z]{3,9}:(?:\/\/)?)(?:[-;:&=\+\$,\w]+@)?[A-Za-z0-9.-]+|(?:www.|[-;:&=\+\$,\w]+@)[A-Za-z0-9.-]+))"
        R"(((?:\/[\+~%\/.\w\-_]*)?\??(?:[-\+=&;%@.\w_]*)#?(?:[\w]*))?)");
    return pattern.replace(QLatin1String("\\w"), QLatin1String(Word));
}

QString MentionPattern(const QString& login)
{
    // A word boundary of the same word characters.
    const QString word = QLatin1Char('[') + QLatin1String(Word) + QLatin1Char(']');
    const QString boundary = QStringLiteral("(?:(?<=%1)(?!%1)|(?<!%1)(?=%1))").arg(word);
    return LinkPattern() + QLatin1String("|(@?") + boundary + QRegularExpression::escape(login) + boundary
           + QLatin1Char(')');
}

QRegularExpression Compiled(const QString& pattern)
{
    QRegularExpression expression(pattern);
    expression.optimize();
    return expression;
}

// Compiled once per thread: a pattern object is not shared between threads.
const QRegularExpression& PatternFor(const std::optional<QString>& login, const QString& value)
{
    thread_local const QRegularExpression base = Compiled(LinkPattern());
    thread_local QString mentionLogin;
    thread_local QRegularExpression mention;
    if (!login || login->isEmpty() || !value.contains(*login))
        return base;
    if (mentionLogin != *login) {
        mention = Compiled(MentionPattern(*login));
        mentionLogin = *login;
    }
    return mention;
}

bool IsLinkTarget(const QString& target)
{
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

QString Piece(const QString& match, const std::optional<QString>& login)
{
    const bool signedIn = login && !login->isEmpty();
    if (match.startsWith(QLatin1Char('@')) || (signedIn && match.startsWith(*login)))
        return Run(match, {Attribute(QStringLiteral("FontWeight"), QStringLiteral("Bold")),
                           Attribute(QStringLiteral("FontStyle"), QStringLiteral("Italic"))});
    QString target = match.startsWith(QLatin1String("http")) ? match : QLatin1String("http://") + match;
    if (target.contains(QLatin1Char('@')))
        target = QLatin1String("mailto:") + match;
    if (!IsLinkTarget(target))
        return Run(match);
    return CreateObjectString(QStringLiteral("Hyperlink"), {Attribute(QStringLiteral("NavigateUri"), target)},
                              {Run(match)});
}

QString ParagraphOpening(const QString& color)
{
    QString opening = QLatin1String("<Paragraph xmlns=\"") + QLatin1String(Platform::MarkupLoader::PresentationNamespace)
                      + QLatin1String("\" xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\""
                                      " xmlns:d=\"http://schemas.microsoft.com/expression/blend/2008\""
                                      " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"");
    if (!color.isEmpty())
        opening += QLatin1String(" Foreground=\"") + XmlEncode(color) + QLatin1Char('"');
    return opening + QLatin1Char('>');
}

} // namespace

std::optional<ChatSizeProfile> ProfileOf(ChatSizes size)
{
    switch (size) {
    case ChatSizes::Desktop:
    case ChatSizes::Mobile:
        return ChatSizeProfile{13, QSize(20, 20), QSize(24, 24)};
    case ChatSizes::Xbox:
        return ChatSizeProfile{11, QSize(15, 15), QSize(20, 20)};
    }
    return std::nullopt;
}

MessageRenderOptions CurrentOptions(const ChatSizeProfile& sizes, bool showUserName, bool randomColor,
                                    const QColor& timeColor)
{
    using Shared::Settings;
    MessageRenderOptions options;
    options.ShowTime = Settings::GetValueAs<bool>(Settings::ChatTimeKey).value_or(false);
    options.AnimateEmotes = Settings::GetValueAs<bool>(Settings::GifKey).value_or(false);
    if (MainPage::User)
        options.Login = MainPage::User->Login;
    options.Sizes = sizes;
    options.TimeColor = timeColor;
    options.ShowUserName = showUserName;
    if (randomColor)
        options.RandomNameColor = ColorHelpers::RandomColor2();
    options.TwitchEmoteUrl = CorvaneApi::Gql::Emotes::emo_url();
    options.BttvEmoteUrl = CorvaneApi::Gql::Emotes::emo_bttv_url();
    return options;
}

std::optional<QString> BuildMarkup(const ChatMessage& msg, const MessageRenderOptions& options)
{
    QString text = WithoutLoneSurrogates(msg.Content);
    QString paragraphColor;
    // A moderator's /me line: the whole paragraph in the moderator's colour.
    if (msg.IsAction && msg.IsMode && IsColor(msg.Color))
        paragraphColor = msg.Color;
    QString markup = ParagraphOpening(paragraphColor);
    if (options.ShowTime)
        markup += TimeStamp(msg, options);
    if (options.ShowUserName) {
        markup += Badges(msg, options);
        markup += Name(msg, options);
        markup += Run(QStringLiteral(": "));
    }
    if (!AppendText(text, msg.Emoticons, options, markup))
        return std::nullopt;
    return markup + QLatin1String("</Paragraph>");
}

QCoro::Task<std::optional<Platform::ParagraphModel>> ParseMsg(ChatMessage msg, MessageRenderOptions options)
{
    auto work = QtConcurrent::run([msg = std::move(msg), options = std::move(options)]() {
        const std::optional<QString> markup = BuildMarkup(msg, options);
        return markup ? Platform::MarkupLoader::Load(*markup) : std::nullopt;
    });
    co_return co_await std::move(work);
}

void UpdateDescriptionWithLinks(const QString& value, QString& paragraph, const std::optional<QString>& login)
{
    const QRegularExpression& pattern = PatternFor(login, value);
    qsizetype cursor = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(value);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        paragraph += Run(value.mid(cursor, match.capturedStart() - cursor),
                         {Attribute(QStringLiteral("FontStyle"), QStringLiteral("Normal"))});
        paragraph += Piece(match.captured(), login);
        cursor = match.capturedEnd();
    }
    paragraph += Run(value.mid(cursor));
}

QString TimeStampText(std::chrono::milliseconds time)
{
    return ChatTime(time) + QLatin1Char(' ');
}

QString XmlEncode(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text)
        if (!IsForbidden(c.unicode()))
            kept += c;
    QString out;
    out.reserve(kept.size() + kept.size() / 8);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const QChar c = kept.at(i);
        const char16_t u = c.unicode();
        switch (u) {
        case u'&': out += QLatin1String("&amp;"); continue;
        case u'<': out += QLatin1String("&lt;"); continue;
        case u'>': out += QLatin1String("&gt;"); continue;
        case u'"': out += QLatin1String("&quot;"); continue;
        case u'\'': out += QLatin1String("&#39;"); continue;
        default: break;
        }
        if (u >= 0xA0 && u <= 0xFF) {
            AppendReference(out, u);
        } else if (c.isHighSurrogate() && i + 1 < kept.size() && kept.at(i + 1).isLowSurrogate()) {
            AppendReference(out, QChar::surrogateToUcs4(c, kept.at(i + 1)));
            ++i;
        } else if (c.isSurrogate()) {
            AppendReference(out, QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace Corvane::MessageParser
