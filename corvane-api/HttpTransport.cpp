/*
 * Carries out one HTTP exchange, redirects included, and returns the decoded body. Send checks the
 * address and all header values first, then loops: it starts a request on the thread's own
 * manager, waits, sorts out transport failures and either follows a redirect or finishes. Method,
 * body, headers and address are local variables that a redirect may change for the next pass. Qt's
 * own redirect handling is switched off so that this loop decides what each hop carries.
 */
#include "HttpTransport.h"

#include "HeaderValueError.h"
#include "NetworkError.h"
#include "napis/Exceptions/TwitchException.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QThreadStorage>

#include <qcoro/qcoronetworkreply.h>

#include <memory>
#include <stdexcept>
#include <tuple>

namespace CorvaneApi::HttpTransport {
namespace {

using napis::Exceptions::TwitchException;
using napis::Models::TwitchError;
using RawHeaders = QList<std::pair<QByteArray, QByteArray>>;

// This is 100 seconds. Qt counts the time in which no bytes move, so a long download that keeps
// flowing is not cut off.
constexpr int TransferTimeoutMs = 100000;
constexpr int MaxRedirects = 50;

// Keeps nothing, so no request carries a cookie that an earlier reply set.
class NoCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// One manager per thread, made on first use; Qt deletes it when the thread ends.
QNetworkAccessManager& manager()
{
    // A network manager may only be used in the thread that it lives in, so a single shared one
    // would not do.
    static QThreadStorage<QNetworkAccessManager*> perThread;
    if (!perThread.hasLocalData()) {
        auto* created = new QNetworkAccessManager;
        // The manager takes ownership of the jar, which is therefore deleted along with it.
        created->setCookieJar(new NoCookieJar(created));
        created->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        created->setTransferTimeout(TransferTimeoutMs);
        perThread.setLocalData(created);
    }
    return *perThread.localData();
}

// The waiting coroutine may resume from within the reply's own finished signal, where deleting the
// reply directly would be an error in Qt. deleteLater puts it off until control is back in the
// event loop.
struct DeleteLater {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, DeleteLater>;

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QUrl parseAddress(const QString& text)
{
    const QUrl url(text);
    if (!url.isValid() || !isWebScheme(url.scheme()) || url.host().isEmpty())
        throw std::invalid_argument("the request address is not an absolute http or https URL");
    return url;
}

auto originOf(const QUrl& url)
{
    return std::make_tuple(url.scheme(), url.host(), url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
}

// The value is UTF-8: the C1 controls U+0080 to U+009F (U+0085 a line end to some readers)
// are the bytes C2 80 to C2 9F.
void checkHeaderValue(const QByteArray& name, const QByteArray& value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        // The byte after C2 decides: C2 85 is refused, but C2 A0, a no-break space, passes. No
        // lower bound is needed, since in UTF-8 that byte is at least 80. A letter such as "é" (C3
        // A9) is not affected.
        const bool c1 = byte == 0xC2 && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7f || c1)
            throw HeaderValueError(name.toStdString());
    }
}

void removeHeader(RawHeaders& headers, const char* name)
{
    headers.removeIf([name](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QNetworkRequest makeRequest(const QUrl& url, const RawHeaders& headers)
{
    QNetworkRequest request(url);
    // HTTP/2 would send every header name in lower case.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(TransferTimeoutMs);
    // Setting a raw header replaces an earlier one of the same name, so the last value in the list
    // counts.
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    return request;
}

QNetworkReply* start(const QNetworkRequest& request, const QByteArray& method, const std::optional<QByteArray>& body)
{
    QNetworkAccessManager& m = manager();
    // No body and an empty body are different cases: an empty one is still handed over as content.
    // Methods without a call of their own in Qt, and a GET with content, go out as custom
    // requests.
    if (!body)
        return method == "GET" ? m.get(request) : m.sendCustomRequest(request, method);
    if (method == "POST")
        return m.post(request, *body);
    if (method == "PUT")
        return m.put(request, *body);
    return m.sendCustomRequest(request, method, *body);
}

// An HTTP reply arrived, whatever its status; otherwise the request failed on the way.
bool gotHttpReply(const QNetworkReply& reply)
{
    // A status alone is not enough, because the connection may break after the status line has
    // arrived. Such a reply has a network error and is reported as failed, so its partial body is
    // not used.
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    const int error = reply.error();
    if (error == QNetworkReply::NoError)
        return true;
    // Qt turns failure statuses into errors too: 404 falls in the content range and 500 in the
    // server range, while 400 becomes ProtocolInvalidOperationError. These are complete replies
    // whose body may explain the failure.
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError
            && error != QNetworkReply::ContentReSendError)
           || error == QNetworkReply::ProtocolInvalidOperationError
           || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// The network layer's text may quote the address; keep its query, fragment and user out.
std::string failureText(const QNetworkReply& reply, const QUrl& url)
{
    QString text = reply.errorString();
    const QString shown = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
    for (const QString& form : {url.toString(QUrl::FullyEncoded), url.toString(), url.toDisplayString()})
        text.replace(form, shown);
    if (url.hasQuery()) {
        for (const QString& query : {url.query(QUrl::FullyEncoded), url.query(QUrl::FullyDecoded)})
            text.replace(query, QString());
    }
    return text.toStdString();
}

// Gives nothing when the reply should be treated as the final one: another status, no usable
// Location, or a step from https down to http.
std::optional<QUrl> redirectTarget(const QNetworkReply& reply, const QUrl& from)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308)
        return std::nullopt;
    const QByteArray location = reply.rawHeader("Location");
    if (location.isEmpty())
        return std::nullopt;
    const QUrl target = from.resolved(QUrl(QString::fromUtf8(location)));
    if (!target.isValid() || !isWebScheme(target.scheme()) || target.host().isEmpty())
        return std::nullopt;
    if (from.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https"))
        return std::nullopt;
    return target;
}

bool continuesAsGet(int status, const QByteArray& method)
{
    // A POST answered with 301 or 302 goes on as a GET, but a PUT or DELETE keeps its method and
    // body. 307 and 308 never change the method.
    return (status == 303 && method != "HEAD") || ((status == 301 || status == 302) && method == "POST");
}

// A byte-order mark wins, then the reply's charset, then UTF-8.
QString decodeBody(const QByteArray& bytes, const QByteArray& contentType)
{
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder(bytes);
    }
    for (QByteArray parameter : contentType.split(';')) {
        parameter = parameter.trimmed();
        if (!parameter.toLower().startsWith("charset="))
            continue;
        // The 8 skips "charset=", and quotes around the name are dropped. A name that Qt does not
        // know gives an invalid decoder, and the search goes on to the UTF-8 fallback.
        QStringDecoder decoder(parameter.mid(8).replace('"', "").trimmed().constData());
        if (decoder.isValid())
            return decoder(bytes);
    }
    return QString::fromUtf8(bytes);
}

// The error payload of a failed reply: null for an empty body and for one that is not a JSON
// object, so that callers always see TwitchException for a failure status.
std::shared_ptr<TwitchError> readError(const QString& body)
{
    if (body.isEmpty())
        return nullptr;
    try {
        std::shared_ptr<TwitchError> error;
        Json::Read(Json::ParseText(body.toStdString()), error);
        return error;
    } catch (const Json::JsonError&) {
        return nullptr;
    } catch (const nlohmann::json::exception&) {
        return nullptr;
    }
}

} // namespace

void AddIfSet(QList<Header>& headers, const QByteArray& name, const QString& value)
{
    if (!value.isEmpty())
        headers.push_back({name, value});
}

QCoro::Task<QString> Send(Call call)
{
    QUrl url = parseAddress(call.Url);
    // Every hop is compared with this first origin, not with the hop before it.
    const auto firstOrigin = originOf(url);

    RawHeaders headers;
    for (const Header& header : call.Headers)
        headers.push_back({header.Name, header.Value.toUtf8()});
    std::optional<QByteArray> body;
    if (call.Content) {
        body = call.Content->Bytes;
        const bool asJson = call.TextAsJson && call.Content->IsText;
        const QByteArray type = asJson ? QByteArray("application/json") : call.Content->ContentType;
        if (!type.isEmpty())
            headers.push_back({"Content-Type", type});
    }
    // The check runs after Content-Type has been added, so the media type of the content is
    // covered as well.
    for (const auto& [name, value] : headers)
        checkHeaderValue(name, value);

    QByteArray method = call.Method;
    for (int redirects = 0;; ++redirects) {
        ReplyPtr reply(start(makeRequest(url, headers), method, body));
        bool tooLarge = false;
        // The total is -1 while the size is unknown, so the received count is tested too; a
        // declared size over the limit stops the transfer early. The flag lives in this
        // coroutine's frame and outlasts the wait below.
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                         [raw = reply.get(), &tooLarge](qint64 received, qint64 total) {
                             if (received > MaxReplyBytes || total > MaxReplyBytes) {
                                 tooLarge = true;
                                 raw->abort();
                             }
                         });
        co_await reply.get();
        // This test comes first because abort() also leaves an error on the reply, which would
        // otherwise be reported as an ordinary network failure.
        if (tooLarge)
            throw NetworkError(QNetworkReply::UnknownContentError, "the reply is larger than any the service sends");
        if (!gotHttpReply(*reply))
            throw NetworkError(reply->error(), failureText(*reply, url));

        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Counting starts at 0, so 50 redirects are followed with at most 51 requests. A further
        // redirect is then handled as the final reply.
        if (redirects < MaxRedirects) {
            if (const auto next = redirectTarget(*reply, url)) {
                // The header is removed from the list itself, so it stays away even if a later hop
                // returns to the first origin.
                if (originOf(*next) != firstOrigin)
                    removeHeader(headers, "Authorization");
                if (continuesAsGet(status, method)) {
                    method = "GET";
                    body.reset();
                    removeHeader(headers, "Content-Type");
                }
                url = *next;
                continue;
            }
        }

        // The body is decoded before the status test because a failure needs its text for the
        // error payload. A redirect that was not followed also counts as a failure status here.
        const QString text = decodeBody(reply->readAll(), reply->rawHeader("Content-Type"));
        if (call.ThrowOnFailureStatus && (status < 200 || status > 299))
            throw TwitchException(readError(text), status);
        co_return text;
    }
}

} // namespace CorvaneApi::HttpTransport
