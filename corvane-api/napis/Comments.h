#pragma once

#include "napis/Models/Comment.h"
#include "napis/Models/VideoReCommentsResponses.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The comments of a recorded video over the v5 REST interface, read and written with the
// stored account token.
namespace CorvaneApi::napis::Comments {

// "/videos/{0}/comments" below the v5 root; {0} is the video id.
extern const QString video_cmts_ep;

// The page of `video_id`'s comments that `cursor` names, or without a cursor the page from
// `offet_second` seconds into the video. Fails with std::invalid_argument for a video id that
// is not the service's ("123" or "v123") and for an offset that is not a finite number, with
// TwitchException for a reply outside 200 to 299 and with JsonError for a reply that does not
// read as a page.
QCoro::Task<Models::VideoReCommentsResponses> GetCommentsFromVideo(QString video_id, QString client_id,
                                                                   double offet_second,
                                                                   std::optional<QString> cursor);

// Posts `text` as a comment of `video_id` at `offet_second` seconds and returns the comment the
// service made of it. Fails as GetCommentsFromVideo.
QCoro::Task<Models::Comment> CommentToVideo(QString text, QString video_id, QString client_id, double offet_second);

// Whether `video_id` is a video id of the service: digits, optionally after a "v".
bool IsVideoId(const QString& video_id);

// The address of a video's comments, without a query; std::invalid_argument unless IsVideoId.
QString CommentsUrl(const QString& video_id);

// An offset as the service reads it: C-locale decimal digits with a point, as short as keeps
// the value ("754.25", "0", "12.5").
QString OffsetText(double seconds);

} // namespace CorvaneApi::napis::Comments
