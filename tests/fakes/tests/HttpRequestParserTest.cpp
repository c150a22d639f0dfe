/*
 * Feeds raw bytes to the HTTP request parser without a network and checks the finished requests or
 * the failure text. Feed() takes input in pieces of any size, and TakeRequests() hands over the
 * requests completed so far and empties the list. One valid stream is parsed whole and byte by
 * byte against the same expectations, so results must not depend on where the input is cut.
 */
#include "HttpRequestParser.h"

#include <gtest/gtest.h>

using CorvaneFakes::HttpRequestParser;
using CorvaneFakes::RecordedRequest;

namespace {

// Four requests run back to back with no gap, so each one must end at exactly the right byte. The
// first follows a stray empty line and uses bare line feeds. The second has chunks of 4 and
// hexadecimal A, that is 10, bytes, with a zero byte inside the first chunk; QByteArrayLiteral
// keeps it because it takes the length from the literal. The third repeats Content-Length with
// equal values, which is allowed.
const QByteArray validStream = QByteArrayLiteral(
    "\r\n"
    "GET /a%2Fb/c?x=%7e HTTP/1.1\nHost: h\nX-Lax: bare line ends\n\n"
    "POST /chunks HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n"
    "4;name=value\r\nab\0d\r\nA\r\n0123456789\r\n0\r\nX-Trailer: dropped\r\n\r\n"
    "PUT /fixed HTTP/1.0\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\nhello"
    "DELETE * HTTP/1.1\r\n\r\n");

void ExpectValidStream(const QList<RecordedRequest>& requests)
{
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/a%2Fb/c?x=%7e");
    // The target stays as sent, while the path is decoded: %2F becomes a slash, giving /a/b/c.
    EXPECT_EQ(requests[0].path, "/a/b/c");
    EXPECT_EQ(requests[0].query.queryItemValue("x", QUrl::FullyDecoded), "~");
    EXPECT_EQ(requests[0].HeaderNames(), (QList<QByteArray>{"Host", "X-Lax"}));
    EXPECT_EQ(requests[0].Header("x-lax"), "bare line ends");
    EXPECT_TRUE(requests[0].body.isEmpty());
    EXPECT_EQ(requests[1].body, QByteArrayLiteral("ab\0d0123456789"));
    // Just Host and Transfer-Encoding count; the trailer after the last chunk is not added to the
    // headers.
    EXPECT_EQ(requests[1].headers.size(), 2);
    EXPECT_EQ(requests[2].version, "HTTP/1.0");
    EXPECT_EQ(requests[2].body, "hello");
    EXPECT_EQ(requests[3].method, "DELETE");
    EXPECT_EQ(requests[3].target, "*");
    EXPECT_TRUE(requests[3].headers.isEmpty());
}

TEST(HttpRequestParserTest, ParsesAStreamWhole)
{
    HttpRequestParser parser;
    parser.Feed(validStream);
    EXPECT_FALSE(parser.HasFailed());
    ExpectValidStream(parser.TakeRequests());
    // The first call took everything, so a second one finds nothing.
    EXPECT_TRUE(parser.TakeRequests().isEmpty());
}

TEST(HttpRequestParserTest, ParsesTheSameStreamByteByByte)
{
    HttpRequestParser parser;
    QList<RecordedRequest> requests;
    for (char byte : validStream) {
        // Requests are collected after each byte, so one that was handed over too early or twice
        // would show in the joined list.
        parser.Feed(QByteArray(1, byte));
        requests += parser.TakeRequests();
    }
    EXPECT_FALSE(parser.HasFailed());
    ExpectValidStream(requests);
}

TEST(HttpRequestParserTest, RefusesWhatCannotBeARequest)
{
    struct Case {
        QByteArray input;
        QByteArray failure;
    };
    // Each input breaks one rule and names the expected failure. In the "2\r\nabc" case the data
    // ends after "ab", so a line end is due where "c" stands. Two Content-Length headers fail when
    // they differ, as 1 and 2 do here. The oversized head never ends, so the limit must act while
    // the head is still being read.
    const QList<Case> cases = {
        {"GET /\r\n\r\n", "malformed request line"},
        {"GET  / HTTP/1.1\r\n\r\n", "malformed request line"},
        {"G(T / HTTP/1.1\r\n\r\n", "malformed request line"},
        {"GET / HTTP/2.0\r\n\r\n", "unsupported protocol version"},
        {"GET / HTTP/1.1\r\nNo colon here\r\n\r\n", "malformed header line"},
        {"GET / HTTP/1.1\r\nName : value\r\n\r\n", "malformed header line"},
        {"GET / HTTP/1.1\r\n: value\r\n\r\n", "malformed header line"},
        {"GET / HTTP/1.1\r\nA: b\r\n  folded\r\n\r\n", "folded header line"},
        {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", "invalid Content-Length"},
        {"POST / HTTP/1.1\r\nContent-Length: +1\r\n\r\nx", "invalid Content-Length"},
        {"POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nxy", "invalid Content-Length"},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", "unsupported transfer coding"},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0x3\r\nabc\r\n0\r\n\r\n", "invalid chunk size"},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "invalid chunk size"},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n", "chunk data longer than its size"},
        {"GET / HTTP/1.1\r\nX: " + QByteArray(HttpRequestParser::MaxHeadSize, 'a'), "request head too large"},
    };
    for (const Case& c : cases) {
        HttpRequestParser parser;
        parser.Feed(c.input);
        EXPECT_TRUE(parser.HasFailed()) << c.input.left(80).constData();
        EXPECT_EQ(parser.Failure(), c.failure) << c.input.left(80).constData();
        EXPECT_TRUE(parser.TakeRequests().isEmpty()) << c.input.left(80).constData();
    }
}

TEST(HttpRequestParserTest, KeepsRequestsBeforeAFailureAndIgnoresInputAfterIt)
{
    HttpRequestParser parser;
    // The first request is complete before the line "broken" fails, so it is kept. The second
    // Feed() holds a valid request but comes after the failure and is ignored.
    parser.Feed("GET /ok HTTP/1.1\r\n\r\nbroken\r\n\r\n");
    parser.Feed("GET /later HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(parser.HasFailed());
    const QList<RecordedRequest> requests = parser.TakeRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].path, "/ok");
}

TEST(HttpRequestParserTest, WantsContinueOnlyWhileTheBodyIsStillToCome)
{
    HttpRequestParser waiting;
    waiting.Feed("PUT / HTTP/1.1\r\nExpect: 100-Continue\r\nContent-Length: 2\r\n\r\n");
    EXPECT_TRUE(waiting.TakeContinueWanted());
    // Asking clears the wish, so a caller that checks after every Feed() sends the interim answer
    // once.
    EXPECT_FALSE(waiting.TakeContinueWanted());
    waiting.Feed("ok");
    EXPECT_EQ(waiting.TakeRequests().size(), 1);

    HttpRequestParser eager;
    // Here the two body bytes arrive together with the head, so there is nothing left to ask the
    // client for.
    eager.Feed("PUT / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\nok");
    EXPECT_FALSE(eager.TakeContinueWanted());
    EXPECT_EQ(eager.TakeRequests().size(), 1);

    HttpRequestParser bodiless;
    bodiless.Feed("GET / HTTP/1.1\r\nExpect: 100-continue\r\n\r\n");
    EXPECT_FALSE(bodiless.TakeContinueWanted());
}

} // namespace
