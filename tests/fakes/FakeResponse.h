#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace CorvaneFakes {

// What a route answers. The server always adds Content-Length itself (any Content-Length or
// Transfer-Encoding given here is replaced); a "Connection: close" given here closes the
// connection after the answer.
struct FakeResponse {
    enum class Kind {
        Answer,     // send the response
        NoAnswer,   // never answer; the connection stays silent until someone closes it
        Disconnect, // drop the connection instead of answering
    };

    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers; // e.g. {"Content-Type", "application/json"}
    QByteArray body;
    Kind kind = Kind::Answer;
    // Answer this many milliseconds after the request arrived (after the release when held).
    int delayMs = 0;
    // Keep the answer back until FakeHttpServer::ReleaseHeld().
    bool held = false;

    static FakeResponse Json(const QByteArray& body, int status = 200);
    static FakeResponse Text(const QByteArray& body, int status = 200,
                             const QByteArray& contentType = "text/plain");
    static FakeResponse Redirect(const QByteArray& location, int status = 302);
    static FakeResponse NoAnswer();
    static FakeResponse Disconnect();

    FakeResponse& WithHeader(const QByteArray& name, const QByteArray& value);
    FakeResponse& Delayed(int ms);
    FakeResponse& Held();

    // The bytes on the wire: status line, headers, Content-Length and the body (left out for
    // a HEAD request and for statuses that carry none).
    QByteArray ToWire(bool headRequest, bool closeConnection) const;
    bool ClosesConnection() const;
};

} // namespace CorvaneFakes
