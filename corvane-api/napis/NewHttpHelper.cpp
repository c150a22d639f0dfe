/*
 * Sends GET, POST, PUT and DELETE calls through one shared function, which builds the account
 * headers and hands the request to HttpTransport. The setting that makes a failure status raise is
 * made there, so it holds for all four.
 */
#include "napis/NewHttpHelper.h"

#include "HttpTransport.h"

namespace CorvaneApi::napis::NewHttpHelper {
namespace {

using HttpTransport::Header;

QList<Header> bearerHeaders(const QString& access_token, const QString& client_id)
{
    QList<Header> headers;
    // The token is tested before the prefix is added, since "Bearer " plus an empty token would no
    // longer be empty.
    if (!access_token.isEmpty())
        headers.push_back({"Authorization", QStringLiteral("Bearer ") + access_token});
    HttpTransport::AddIfSet(headers, "Client-ID", client_id);
    return headers;
}

// Contains no co_await, so it is a plain function: the headers are built before it returns, and
// the caller gets the transport's own task.
QCoro::Task<QString> send(const QByteArray& method, const QString& url, const QString& access_token,
                          const QString& client_id, std::optional<HttpContent> content)
{
    return HttpTransport::Send({.Method = method,
                                .Url = url,
                                .Headers = bearerHeaders(access_token, client_id),
                                .Content = std::move(content),
                                .ThrowOnFailureStatus = true});
}

} // namespace

QCoro::Task<QString> GetStringAsync(QString url, QString access_token, QString client_id)
{
    // No content, which is distinct from content with an empty body.
    return send("GET", url, access_token, client_id, std::nullopt);
}

QCoro::Task<QString> PostAsync(QString url, QString access_token, QString client_id, HttpContent content)
{
    return send("POST", url, access_token, client_id, std::move(content));
}

QCoro::Task<QString> PutAsync(QString url, QString access_token, QString client_id, HttpContent content)
{
    return send("PUT", url, access_token, client_id, std::move(content));
}

QCoro::Task<QString> DeleteAsync(QString url, QString access_token, QString client_id, HttpContent content)
{
    return send("DELETE", url, access_token, client_id, std::move(content));
}

} // namespace CorvaneApi::napis::NewHttpHelper
