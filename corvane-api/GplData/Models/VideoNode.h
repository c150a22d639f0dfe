#pragma once

#include "GplData/Models/Broadcaster.h"
#include "GplData/Models/GameNode.h"
#include "GplData/Models/RootNode.h"
#include "GplData/Models/Tag.h"
#include "Json/Json.h"

namespace CorvaneApi::GplData::Models {

// A recorded video; Id is the video id.
struct VideoNode : RootNode {
    std::shared_ptr<GameNode> Game;
    std::optional<qint64> LengthSeconds;
    std::shared_ptr<Broadcaster> Owner;
    QString PreviewThumbnailUrl;
    std::optional<QDateTime> PublishedAt;
    QString Title;
    qint64 ViewCount = 0;
    QList<Tag> ContentTags;
    // The storyboard document of the seek previews.
    QString SeekPreviewsURL;
};
CV_JSON_TABLE_DERIVED(VideoNode, RootNode, CV_FIELD(Game, "game"), CV_FIELD(LengthSeconds, "lengthSeconds"),
                      CV_FIELD(Owner, "owner"), CV_FIELD(PreviewThumbnailUrl, "previewThumbnailURL"),
                      CV_FIELD(PublishedAt, "publishedAt"), CV_FIELD(Title, "title"), CV_FIELD(ViewCount, "viewCount"),
                      CV_FIELD(ContentTags, "contentTags"), CV_FIELD(SeekPreviewsURL, "seekPreviewsURL"))

} // namespace CorvaneApi::GplData::Models

// Reading or writing a video node instantiates the readers and writers of every record
// below it; that is done once, in VideoNode.cpp, rather than in every file that reads one.
namespace CorvaneApi::Json {
extern template void Read(const Value&, GplData::Models::VideoNode&);
extern template void Write(Value&, const GplData::Models::VideoNode&);
} // namespace CorvaneApi::Json
