/*
 * Serves the paged comments of videos through two prefix routes on an HTTP server it is given. A
 * GET turns a time offset or a cursor into the index of a first comment; Page cuts the slice from
 * there and names the next one. A POST is kept and answered with a comment built from its body.
 * Both pass Intercept, which applies the sign-in rule and the queued failures. The route handlers
 * hold a pointer to this object, so it must live as long as requests can come in.
 */
#include "FakeCommentsService.h"

#include <QUrl>

#include <algorithm>

namespace CorvaneFakes {

namespace {

const QString kPrefix = QStringLiteral("/v5/videos/");
const QString kSuffix = QStringLiteral("/comments");

// The video id of a comments path, nullopt for any other path.
std::optional<QString> VideoOf(const QString& path)
{
    if (!path.startsWith(kPrefix) || !path.endsWith(kSuffix))
        return std::nullopt;
    const QString id = path.sliced(kPrefix.size(), path.size() - kPrefix.size() - kSuffix.size());
    // The id must be a single path segment: "/v5/videos/123/comments" gives "123", while
    // "/v5/videos/1/2/comments" gives nothing.
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return std::nullopt;
    return id;
}

// The error text is pasted into the JSON unescaped, so it must not contain quotes or backslashes.
FakeResponse Error(int status, const char* error)
{
    return FakeResponse::Json(QByteArray(R"({"error":")") + error + R"(","status":)" + QByteArray::number(status)
                                  + R"(,"message":"stand-in"})",
                              status);
}

} // namespace

FakeCommentsService::FakeCommentsService(FakeHttpServer& server)
{
    server.RoutePrefix("GET", kPrefix, [this](const RecordedRequest& request) { return Get(request); });
    server.RoutePrefix("POST", kPrefix, [this](const RecordedRequest& request) { return Post(request); });
}

void FakeCommentsService::SetComments(const QString& videoId, const nlohmann::ordered_json& comments)
{
    comments_.insert(videoId, comments);
}

// For video "77" and index 3 the encoded bytes are the two leading ones followed by "77:3";
// ReadCursor undoes exactly this.
QString FakeCommentsService::CursorFor(const QString& videoId, int index)
{
    // Two leading bytes that give "+/" in base64, then the page's place.
    const QByteArray place = QByteArray("\xfb\xff") + videoId.toUtf8() + ':' + QByteArray::number(index);
    return QString::fromLatin1(place.toBase64());
}

std::optional<std::pair<QString, int>> FakeCommentsService::ReadCursor(const QString& cursor)
{
    // Strict decoding makes a damaged cursor fail; the default would skip the bad characters and
    // carry on.
    const auto decoded = QByteArray::fromBase64Encoding(cursor.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !decoded.decoded.startsWith("\xfb\xff"))
        return std::nullopt;
    const QByteArray place = decoded.decoded.sliced(2);
    // Splits at the last colon, so an id that contains colons itself survives: "a:b:3" gives "a:b"
    // and 3.
    const qsizetype colon = place.lastIndexOf(':');
    bool ok = false;
    // Without a colon ok stays false, so the check below returns before first(colon) could be
    // called with -1.
    const int index = colon < 0 ? 0 : place.sliced(colon + 1).toInt(&ok);
    if (!ok || index < 0)
        return std::nullopt;
    return std::pair{QString::fromUtf8(place.first(colon)), index};
}

void FakeCommentsService::FailNext(int status)
{
    failures_.append(status);
}

void FakeCommentsService::HoldNext()
{
    holdNext_ = true;
}

std::optional<FakeResponse> FakeCommentsService::Intercept(const RecordedRequest& request, bool signedInOnly)
{
    // This check comes before the queue, so a POST refused with 401 leaves a queued failure for
    // the next request.
    if (signedInOnly && !request.Header("Authorization").startsWith("OAuth "))
        return Error(401, "Unauthorized");
    // One failure is used up per request, oldest first. The error text is the same whatever the
    // status.
    if (!failures_.isEmpty())
        return Error(failures_.takeFirst(), "Internal Server Error");
    return std::nullopt;
}

FakeResponse FakeCommentsService::Get(const RecordedRequest& request)
{
    // Taken before anything can return, so an error answer is held too and the flag covers one GET
    // only. A POST leaves it set.
    const bool hold = std::exchange(holdNext_, false);
    FakeResponse response = [&] {
        const std::optional<QString> video = VideoOf(request.path);
        if (!video)
            return Error(404, "Not Found");
        // Anybody reads a video's chat; only a signed-in user writes in it.
        if (auto refused = Intercept(request, false))
            return *refused;
        if (request.query.hasQueryItem(QStringLiteral("cursor"))) {
            const auto place = ReadCursor(request.query.queryItemValue(QStringLiteral("cursor"), QUrl::FullyDecoded));
            // A cursor is good only for the video it was made for.
            if (!place || place->first != *video)
                return Error(400, "Bad Request");
            return Page(*video, place->second);
        }
        bool ok = false;
        const double offset =
            request.query.queryItemValue(QStringLiteral("content_offset_seconds"), QUrl::FullyDecoded).toDouble(&ok);
        // A missing offset reads as empty text, which is no number, so it ends here as well.
        if (!ok)
            return Error(400, "Bad Request");
        const nlohmann::ordered_json all = comments_.value(*video, nlohmann::ordered_json::array());
        int first = 0;
        // Stops at the first comment in list order that is late enough: with offsets 1, 5 and 9,
        // asking for 5 gives index 1. An offset past them all gives the size, and so an empty
        // page.
        while (first < static_cast<int>(all.size()) && all[first].value("content_offset_seconds", 0.0) < offset)
            ++first;
        return Page(*video, first);
    }();
    if (hold)
        response.Held();
    return response;
}

FakeResponse FakeCommentsService::Page(const QString& videoId, int first) const
{
    const nlohmann::ordered_json all = comments_.value(videoId, nlohmann::ordered_json::array());
    const int size = static_cast<int>(all.size());
    nlohmann::ordered_json page = nlohmann::ordered_json::object();
    page["comments"] = nlohmann::ordered_json::array();
    for (int i = first; i < std::min(size, first + PageSize); ++i)
        page["comments"].push_back(all[i]);
    const int next = first + PageSize;
    // With 7 comments and pages of 3, the page at 3 names 6, and the page at 6 gives null. With
    // CursorAfterLast the page at 6 names min(9, 7) = 7; the page there is empty and gives null,
    // so a client following cursors still comes to an end.
    const bool more = next < size || (CursorAfterLast && first < size);
    page["_next"] = more ? nlohmann::ordered_json(CursorFor(videoId, std::min(next, size)).toStdString())
                         : nlohmann::ordered_json(nullptr);
    page["_prev"] = nullptr;
    return FakeResponse::Json(QByteArray::fromStdString(page.dump()));
}

FakeResponse FakeCommentsService::Post(const RecordedRequest& request)
{
    const std::optional<QString> video = VideoOf(request.path);
    if (!video)
        return Error(404, "Not Found");
    if (auto refused = Intercept(request, true))
        return *refused;
    // Kept before the body is checked, so Posted also lists requests answered 400, but not those
    // stopped by Intercept.
    posted_.append(request);
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // gets 400.
    const auto body = nlohmann::ordered_json::parse(request.body.toStdString(), nullptr, false);
    if (!body.is_object() || !body.contains("message") || !body.contains("content_offset_seconds"))
        return Error(400, "Bad Request");
    // The id counts every kept request: after one bad body the first good comment is "posted-2".
    nlohmann::ordered_json comment = {
        {"_id", "posted-" + std::to_string(posted_.size())},
        {"created_at", "2024-03-01T12:00:00Z"},
        {"updated_at", "2024-03-01T12:00:00Z"},
        {"channel_id", "12826"},
        {"content_type", "video"},
        {"content_id", video->toStdString()},
        {"content_offset_seconds", body["content_offset_seconds"]},
        {"commenter", {{"display_name", "Viewer"}, {"_id", "12345"}, {"name", "viewer"}, {"type", "user"}}},
        {"source", "chat"},
        {"state", "published"},
        {"message", {{"body", body["message"]}, {"emoticons", nlohmann::ordered_json::array()},
                     {"fragments", {{{"text", body["message"]}}}}, {"is_action", false},
                     {"user_color", "#1E90FF"}}},
        {"more_replies", false}};
    return FakeResponse::Json(QByteArray::fromStdString(comment.dump()));
}

} // namespace CorvaneFakes
