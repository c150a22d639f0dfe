#pragma once

#include "Json/Json.h"
#include "napis/Models/Comment.h"

#include <QList>
#include <QString>

namespace CorvaneApi::napis::Models {

// One page of a video's comments in offset order, with the cursors of the pages after and
// before it (null when there is none).
struct VideoReCommentsResponses {
    QList<Comment> Comments;
    QString Next;
    QString Prev;
};
CV_JSON_TABLE(VideoReCommentsResponses, CV_FIELD(Comments, "comments"), CV_FIELD(Next, "_next"),
              CV_FIELD(Prev, "_prev"))

} // namespace CorvaneApi::napis::Models
