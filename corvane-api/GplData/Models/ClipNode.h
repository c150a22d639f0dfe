#pragma once

#include "GplData/Models/Broadcaster.h"
#include "GplData/Models/GameNode.h"
#include "GplData/Models/RootNode.h"
#include "Json/Json.h"

namespace CorvaneApi::GplData::Models {

// One playable rendition of a clip.
struct ClipQuality {
    qint64 FrameRate = 0;
    qint64 Quality = 0; // the rendition's height in lines
    QString SourceUrl;
};
CV_JSON_TABLE(ClipQuality, CV_FIELD(FrameRate, "frameRate"), CV_FIELD(Quality, "quality"),
              CV_FIELD(SourceUrl, "sourceURL"))

// A clip; Id is the clip id. The title, view count and creation time each come under two keys
// depending on the query; every member is filled only from its own key.
struct ClipNode : RootNode {
    QString Slug;
    QString Url;
    QString EmbedUrl;
    QString ClipTitle;
    QString Title;
    std::optional<qint64> ClipViewCount;
    std::optional<qint64> ViewCount;
    std::shared_ptr<Models::Broadcaster> Curator;
    QString ThumbnailUrl;
    std::shared_ptr<Models::Broadcaster> Broadcaster;
    std::shared_ptr<GameNode> Game;
    std::optional<QDateTime> ClipCreatedAt;
    std::optional<QDateTime> CreatedAt;
    std::optional<qint64> DurationSeconds;
    QString Language;
    Json::Value ChampBadge;
    QList<ClipQuality> VideoQualities;
};
CV_JSON_TABLE_DERIVED(ClipNode, RootNode, CV_FIELD(Slug, "slug"), CV_FIELD(Url, "url"), CV_FIELD(EmbedUrl, "embedURL"),
                      CV_FIELD(ClipTitle, "clipTitle"), CV_FIELD(Title, "title"),
                      CV_FIELD(ClipViewCount, "clipViewCount"), CV_FIELD(ViewCount, "viewCount"),
                      CV_FIELD(Curator, "curator"), CV_FIELD(ThumbnailUrl, "thumbnailURL"),
                      CV_FIELD(Broadcaster, "broadcaster"), CV_FIELD(Game, "game"),
                      CV_FIELD(ClipCreatedAt, "clipCreatedAt"), CV_FIELD(CreatedAt, "createdAt"),
                      CV_FIELD(DurationSeconds, "durationSeconds"), CV_FIELD(Language, "language"),
                      CV_FIELD(ChampBadge, "champBadge"), CV_FIELD(VideoQualities, "videoQualities"))

} // namespace CorvaneApi::GplData::Models

// Reading or writing a clip node instantiates the readers and writers of every record
// below it; that is done once, in ClipNode.cpp, rather than in every file that reads one.
namespace CorvaneApi::Json {
extern template void Read(const Value&, GplData::Models::ClipNode&);
extern template void Write(Value&, const GplData::Models::ClipNode&);
} // namespace CorvaneApi::Json
