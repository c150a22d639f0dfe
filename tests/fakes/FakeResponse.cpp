/*
 * Builds canned HTTP answers as plain values and turns them into bytes. The static makers fill a
 * value and the chained setters change it in place, so a route can write one expression such as
 * Json(body).WithHeader(name, value).Delayed(50). Kind, delay and hold are only stored here:
 * ToWire ignores them, and whoever sends the answer has to act on them.
 */
#include "FakeResponse.h"

namespace CorvaneFakes {

namespace {

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // A status outside the table still gets a phrase: 418 gives "HTTP/1.1 418 Status".
    default: return "Status";
    }
}

bool CarriesNoBody(int status)
{
    // HTTP ends these answers at the blank line. Body bytes after it would be read as the start of
    // the next answer on a connection that stays open.
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

bool IsFramingHeader(const QByteArray& name)
{
    return name.compare("Content-Length", Qt::CaseInsensitive) == 0
        || name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0;
}

} // namespace

FakeResponse FakeResponse::Json(const QByteArray& body, int status)
{
    return Text(body, status, "application/json");
}

FakeResponse FakeResponse::Text(const QByteArray& body, int status, const QByteArray& contentType)
{
    FakeResponse response;
    response.status = status;
    response.headers.append({"Content-Type", contentType});
    response.body = body;
    return response;
}

FakeResponse FakeResponse::Redirect(const QByteArray& location, int status)
{
    FakeResponse response;
    response.status = status;
    response.headers.append({"Location", location});
    return response;
}

FakeResponse FakeResponse::NoAnswer()
{
    FakeResponse response;
    response.kind = Kind::NoAnswer;
    return response;
}

FakeResponse FakeResponse::Disconnect()
{
    FakeResponse response;
    response.kind = Kind::Disconnect;
    return response;
}

FakeResponse& FakeResponse::WithHeader(const QByteArray& name, const QByteArray& value)
{
    // Appends without looking for the name, so a second Content-Type on a Json answer is sent
    // beside the first, not instead of it.
    headers.append({name, value});
    return *this;
}

FakeResponse& FakeResponse::Delayed(int ms)
{
    delayMs = ms;
    return *this;
}

FakeResponse& FakeResponse::Held()
{
    held = true;
    return *this;
}

bool FakeResponse::ClosesConnection() const
{
    for (const auto& [name, value] : headers) {
        // The whole value has to be "close", apart from case and surrounding spaces.
        if (name.compare("Connection", Qt::CaseInsensitive) == 0
            && value.trimmed().compare("close", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray FakeResponse::ToWire(bool headRequest, bool closeConnection) const
{
    QByteArray wire = "HTTP/1.1 " + QByteArray::number(status) + ' ' + ReasonPhrase(status) + "\r\n";
    bool connectionGiven = false;
    for (const auto& [name, value] : headers) {
        // A length given by the route could contradict the real body size and leave the client
        // waiting or cut the body short, so only the one computed below is sent.
        if (IsFramingHeader(name))
            continue;
        if (name.compare("Connection", Qt::CaseInsensitive) == 0)
            connectionGiven = true;
        wire += name + ": " + value + "\r\n";
    }
    // A Connection header given by the route stands as it is; this line is added only when there
    // was none.
    if (closeConnection && !connectionGiven)
        wire += "Connection: close\r\n";
    const bool noBody = CarriesNoBody(status);
    // A HEAD answer still states the length that GET would have: with the body "abc" it says
    // Content-Length: 3 and ends at the blank line.
    if (!noBody)
        wire += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    wire += "\r\n";
    if (!noBody && !headRequest)
        wire += body;
    return wire;
}

} // namespace CorvaneFakes
