/*
 * Prepares requests for the service: each transport puts together its own header list and options,
 * then leaves the exchange to HttpTransport::Send. The transports differ in which headers they
 * carry, how the user agent header is spelled, whether text is sent as JSON and whether a failure
 * status throws. Apart from the POST without a token, they all carry the device id, which
 * GetDeviceId reads from the settings under a lock and creates when needed. Query string parsing
 * stands apart and uses only the local decoding helpers.
 */
#include "HttpHelper.h"

#include "HttpTransport.h"
#include "Md5Helper.h"
#include "Settings.h"

#include <QLocale>
#include <QMutex>
#include <QUuid>

#include <stdexcept>

namespace CorvaneApi::HttpHelper {
namespace {

using HttpTransport::AddIfSet;
using HttpTransport::Header;

// Renaming this key would give every installation a new device id, since the stored one would no
// longer be found.
const QString DeviceGuidKey = QStringLiteral("device-guid");

// The user's regional format as a culture name ("en-US"); the C locale has none.
QString currentCultureName()
{
    const QString name = QLocale::system().name();
    if (name == QLatin1String("C"))
        return QString();
    // Qt joins language and territory with an underscore, so "de_AT" becomes "de-AT".
    return QString(name).replace(QLatin1Char('_'), QLatin1Char('-'));
}

// An empty token or client id leaves out its header, while the device id is added in every case.
// Calling this may therefore create and store that id.
QList<Header> oauthHeaders(const QString& access_token, const QString& client_id)
{
    QList<Header> headers;
    if (!access_token.isEmpty())
        headers.push_back({"Authorization", QStringLiteral("OAuth ") + access_token});
    AddIfSet(headers, "Client-ID", client_id);
    headers.push_back({"X-Device-Id", GetDeviceId()});
    return headers;
}

// The name is a parameter because callers spell it differently and the spelling is kept on the
// wire. The list is taken by value, so the caller's own list is not changed.
QList<Header> withUserAgent(const QByteArray& name, QList<Header> rest)
{
    rest.prepend({name, UserAgent});
    return rest;
}

// A request with a body, the browser's user agent and the OAuth headers; a JSON reply is read
// as text and a failure status throws.
QCoro::Task<QString> sendWithBody(const QByteArray& method, QString url, const QString& access_token,
                                  const QString& client_id, HttpContent content)
{
    // This is a plain function that returns the task of Send, not a coroutine. Everything is
    // copied or moved into the call here, so the reference parameters need not outlive the return.
    return HttpTransport::Send({.Method = method,
                                .Url = std::move(url),
                                .Headers = withUserAgent("user-agent", oauthHeaders(access_token, client_id)),
                                .Content = std::move(content),
                                .TextAsJson = true,
                                .ThrowOnFailureStatus = true});
}

// A stored id in the 8-4-4-4-12 form with lower-case digits; anything else is made anew.
bool isDeviceGuid(const QString& text)
{
    // Writing the parsed id out again and comparing catches what the parser tolerates, such as
    // braces or upper-case digits. Text that cannot be parsed gives the null id and is refused as
    // well.
    const QUuid uuid = QUuid::fromString(text);
    return !uuid.isNull() && uuid.toString(QUuid::WithoutBraces) == text;
}

// Gives 0 to 15, or -1 for a character that is no hex digit; urlDecode tests for that before it
// combines two digits.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "+" becomes a blank and each "%" with two hex digits the byte they give; a "%" without them
// stays as written. The bytes are read as UTF-8.
QString urlDecode(const QString& text)
{
    // Bytes are collected first and decoded at the end, because one character may span several
    // escapes: "%C3%A9" gives two bytes and a single "é".
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < in.size() && hexValue(in[i + 1]) >= 0 && hexValue(in[i + 2]) >= 0) {
            // For "%2B" this is 2 * 16 + 11 = 43, a plus sign. It goes straight to the output and
            // is not looked at again, so an escaped plus does not turn into a blank.
            out += static_cast<char>(hexValue(in[i + 1]) * 16 + hexValue(in[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return QString::fromUtf8(out);
}

} // namespace

const QString UserAgent = QStringLiteral(
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/80.0.3987.132 Safari/537.36 Edg/80.0.361.66");

QCoro::Task<QString> GetStringAsync(QString url)
{
    return HttpTransport::Send(
        {.Method = "GET", .Url = url, .Headers = {{"user-agent", UserAgent}, {"X-Device-Id", GetDeviceId()}}});
}

QCoro::Task<QString> GetStringAsync(QString url, QString clientId)
{
    QList<Header> headers{{"user-agent", UserAgent}};
    AddIfSet(headers, "Client-ID", clientId);
    headers.push_back({"X-Device-Id", GetDeviceId()});
    return HttpTransport::Send({.Method = "GET", .Url = url, .Headers = headers});
}

QCoro::Task<QString> GetStringAsync(QString url, QString access_token, QString client_id)
{
    return HttpTransport::Send({.Method = "GET",
                                .Url = url,
                                .Headers = withUserAgent("user-agent", oauthHeaders(access_token, client_id)),
                                .ThrowOnFailureStatus = true});
}

QCoro::Task<QString> PostAsync(QString url, QString access_token, QString client_id, HttpContent content)
{
    QList<Header> headers{{"User-Agent", UserAgent}, {"Accept-Language", currentCultureName()}};
    headers += oauthHeaders(access_token, client_id);
    return HttpTransport::Send({.Method = "POST",
                                .Url = url,
                                .Headers = headers,
                                .Content = std::move(content),
                                .TextAsJson = true,
                                .ThrowOnFailureStatus = true});
}

QCoro::Task<QString> PostAsync(QString url, HttpContent content)
{
    // TextAsJson is not set here, unlike in the POST with a token, so text content goes out under
    // its own type.
    return HttpTransport::Send({.Method = "POST",
                                .Url = url,
                                .Headers = {{"User-Agent", UserAgent}},
                                .Content = std::move(content),
                                .ThrowOnFailureStatus = true});
}

QCoro::Task<QString> PostAsync2(QString url, QString access_token, QString client_id, HttpContent content)
{
    return sendWithBody("POST", std::move(url), access_token, client_id, std::move(content));
}

QCoro::Task<QString> PutAsync(QString url, QString access_token, QString client_id, HttpContent content)
{
    return sendWithBody("PUT", std::move(url), access_token, client_id, std::move(content));
}

QCoro::Task<QString> DeleteAsync(QString url, QString access_token, QString client_id,
                                 std::optional<HttpContent> content)
{
    return HttpTransport::Send({.Method = "DELETE",
                                .Url = url,
                                .Headers = oauthHeaders(access_token, client_id),
                                .Content = std::move(content),
                                .TextAsJson = true,
                                .ThrowOnFailureStatus = true});
}

QString GetDeviceId()
{
    // Two threads of this process making the id at once would store two different ones.
    static QMutex creating;
    // The lock covers reading, testing and storing together, so a second thread waits and then
    // finds the id that the first one stored.
    QMutexLocker lock(&creating);
    using Corvane::Shared::Settings;
    QString guid = Settings::GetValueAs<QString>(DeviceGuidKey).value_or(QString());
    // A missing setting arrives as empty text, fails the test and is replaced in the same way as a
    // malformed id.
    if (!isDeviceGuid(guid)) {
        guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Settings::SetValue(DeviceGuidKey, guid);
    }
    return Md5Helper::HashString(guid);
}

QMap<QString, QString> ParseQueryString(const QString& s)
{
    const qsizetype mark = s.indexOf(QLatin1Char('?'));
    const QString query = mark < 0 ? s : s.mid(mark + 1);
    QMap<QString, QString> pairs;
    for (const QString& piece : query.split(QLatin1Char('&'))) {
        const QStringList parts = piece.split(QLatin1Char('='));
        QString value;
        // "a=b=c" splits into three parts and "a" into one, so both store the key "a" with an
        // empty value.
        if (parts.size() == 2)
            value = urlDecode(parts[1]);
        // Keys are compared undecoded. An empty piece counts as an empty key: "a=1&" adds one,
        // while "a=1&&" holds two and throws.
        if (pairs.contains(parts[0]))
            throw std::invalid_argument("An item with the same key has already been added. Key: "
                                        + parts[0].toStdString());
        pairs.insert(parts[0], value);
    }
    return pairs;
}

} // namespace CorvaneApi::HttpHelper
