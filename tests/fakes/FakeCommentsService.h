#pragma once

#include "FakeHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace CorvaneFakes {

// The comments of recorded videos on a FakeHttpServer, as the service's v5 REST interface has
// them:
// - GET /v5/videos/<id>/comments?content_offset_seconds=<s>: PageSize comments from the first
//   one at or after s seconds; ?cursor=<c>: the page that a "_next" cursor names. A page is
//   {"comments": [...], "_next": cursor or null, "_prev": null}; "_next" is null once the last
//   comment is served (or, with CursorAfterLast, names the empty page after it). An unknown
//   cursor or a bad offset gets 400, a video without comments an empty page.
// - POST /v5/videos/<id>/comments: the request is kept (Posted) and answered with the comment
//   the service would make of its body, commented by "Viewer".
// A POST without an OAuth token is answered 401; reading needs no sign-in.
class FakeCommentsService {
public:
    explicit FakeCommentsService(FakeHttpServer& server);

    // The video's comments as reply objects, each with its "content_offset_seconds", served in
    // the order given.
    void SetComments(const QString& videoId, const nlohmann::ordered_json& comments);

    // The cursor that names the page starting at the video's `index`th comment: opaque text
    // with the "+", "/" and "=" of base64, as the service's cursors have.
    static QString CursorFor(const QString& videoId, int index);
    // The index a cursor names, nullopt for a text that is no cursor of this service.
    static std::optional<std::pair<QString, int>> ReadCursor(const QString& cursor);

    // The next request of the comment paths fails with `status`; calls add up.
    void FailNext(int status = 500);
    // The next answer is held until FakeHttpServer::ReleaseHeld.
    void HoldNext();

    QList<RecordedRequest> Posted() const { return posted_; }

    int PageSize = 3;
    bool CursorAfterLast = false;

private:
    FakeResponse Get(const RecordedRequest& request);
    FakeResponse Post(const RecordedRequest& request);
    FakeResponse Page(const QString& videoId, int first) const;
    std::optional<FakeResponse> Intercept(const RecordedRequest& request, bool signedInOnly);

    QMap<QString, nlohmann::ordered_json> comments_;
    QList<int> failures_;
    bool holdNext_ = false;
    QList<RecordedRequest> posted_;
};

} // namespace CorvaneFakes
