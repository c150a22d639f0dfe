#include "Data/NodeMapping.h"

#include "GplData/Models/ClipNode.h"
#include "GplData/Models/GameNode.h"
#include "GplData/Models/StreamNode.h"
#include "GplData/Models/VideoNode.h"

#include <algorithm>

namespace CorvaneApi::Data::NodeMapping {

namespace Models = GplData::Models;

namespace {

[[noreturn]] void Missing(const char* key)
{
    throw Json::JsonError(std::string("the node has no \"") + key + "\"");
}

template <class T>
const T& Required(const std::shared_ptr<T>& member, const char* key)
{
    if (!member)
        Missing(key);
    return *member;
}

// Whether the node sent the member with a value; the typed lists read an absent or null list as
// empty, so this is asked of the JSON object itself.
bool HasValue(const Json::Value& node, const char* key)
{
    const auto it = node.find(key);
    return it != node.end() && !it->is_null();
}

// The tag names in order, at most `limit` of them; a null entry (which the reader holds as an
// empty tag) and a tag without a name are left out.
QList<QString> TagNames(const QList<Models::Tag>& tags, qsizetype limit = -1)
{
    QList<QString> names;
    names.reserve(limit >= 0 ? std::min(limit, tags.size()) : tags.size());
    for (const auto& tag : tags) {
        if (names.size() == limit)
            break;
        if (!tag.LocalizedName.isNull())
            names.push_back(tag.LocalizedName);
    }
    return names;
}

QString GameName(const std::shared_ptr<Models::GameNode>& game)
{
    return game ? game->DisplayName : QString();
}

// The stream's own title, else the channel's broadcast title, else a fixed text.
QString StreamTitle(const Models::StreamNode& stream, const Models::Broadcaster& broadcaster)
{
    if (!stream.Title.isEmpty())
        return stream.Title;
    if (broadcaster.BroadcastSettings && !broadcaster.BroadcastSettings->Title.isEmpty())
        return broadcaster.BroadcastSettings->Title;
    return QStringLiteral("Untitled Broadcast");
}

} // namespace

std::shared_ptr<TwitchStream> ToTwitchStream(const Json::Value& node)
{
    Models::StreamNode stream;
    Json::Read(node, stream);
    const auto& broadcaster = Required(stream.Broadcaster, "broadcaster");
    if (stream.PreviewImageUrl.isEmpty())
        Missing("previewImageURL");

    auto record = std::make_shared<TwitchStream>();
    record->Id = stream.Id;
    record->Game = GameName(stream.Game);
    record->BroadcasterImage = broadcaster.ProfileImageUrl;
    record->BroadcasterName = broadcaster.DisplayName;
    record->BroadcasterLogin = broadcaster.Login;
    record->PreviewImage = stream.PreviewImageUrl;
    record->Tags = TagNames(stream.Tags, 3);
    record->Title = StreamTitle(stream, broadcaster);
    record->ViewersCount = stream.ViewersCount;
    // The stream type is not read here: every stream of a connection counts as live.
    record->IsRerun = false;
    return record;
}

std::shared_ptr<Video> ToVideo(const Json::Value& node)
{
    Models::VideoNode video;
    Json::Read(node, video);
    const auto& owner = Required(video.Owner, "owner");
    if (!video.LengthSeconds)
        Missing("lengthSeconds");
    if (!HasValue(node, "contentTags"))
        Missing("contentTags");

    auto record = std::make_shared<Video>();
    record->Id = video.Id;
    record->Game = GameName(video.Game);
    record->PreviewImage = video.PreviewThumbnailUrl;
    record->BroadcasterImage = owner.ProfileImageUrl;
    record->BroadcasterLogin = owner.Login;
    record->BroadcasterName = owner.DisplayName;
    record->CreatedAt = video.PublishedAt;
    record->Duration = std::chrono::seconds(*video.LengthSeconds);
    record->Title = video.Title;
    record->ViewCount = video.ViewCount;
    record->Tags = TagNames(video.ContentTags);
    return record;
}

std::shared_ptr<Clip> ToClip(const Json::Value& node)
{
    Models::ClipNode clip;
    Json::Read(node, clip);
    const auto& broadcaster = Required(clip.Broadcaster, "broadcaster");
    if (!clip.DurationSeconds)
        Missing("durationSeconds");

    // Replies carry the title, view count and creation time under one of two keys; the first
    // wins when it has a value.
    auto record = std::make_shared<Clip>();
    record->Id = clip.Id;
    record->SlugId = clip.Slug;
    record->Game = GameName(clip.Game);
    record->PreviewImage = clip.ThumbnailUrl;
    record->BroadcasterImage = broadcaster.ProfileImageUrl;
    record->BroadcasterName = broadcaster.DisplayName;
    record->CreatedAt = clip.ClipCreatedAt ? clip.ClipCreatedAt : clip.CreatedAt;
    record->Duration = std::chrono::seconds(*clip.DurationSeconds);
    record->Title = clip.ClipTitle.isNull() ? clip.Title : clip.ClipTitle;
    record->ViewCount = clip.ClipViewCount ? clip.ClipViewCount : clip.ViewCount;
    record->Creator = clip.Curator ? clip.Curator->DisplayName : QString();
    return record;
}

std::shared_ptr<Game> ToGame(const Json::Value& node)
{
    Models::GameNode game;
    Json::Read(node, game);
    const bool hasGameTags = HasValue(node, "gameTags");
    if (!hasGameTags && !HasValue(node, "tags"))
        Missing("gameTags");

    auto record = std::make_shared<Game>();
    record->Id = game.Id;
    record->BoxArtUrl = game.BoxArtUrl.isNull() ? game.AvatarURL : game.BoxArtUrl;
    record->DisplayName = game.DisplayName;
    record->Name = game.Name;
    record->Tags = TagNames(hasGameTags ? game.GameTags : game.Tags);
    record->ViewersCount = game.ViewersCount;
    record->ActiveDropCampaigns = game.ActiveDropCampaigns;
    return record;
}

} // namespace CorvaneApi::Data::NodeMapping
