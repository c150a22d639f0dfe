/*
 * Builds the records of the follows lists from a followed user node. Both mappings check the
 * pointers they need first and return null when there is nothing to show, then copy from the user
 * and stream into a new record. Tag names come from one shared helper.
 */
#include "Data/FollowMapping.h"

namespace CorvaneApi::Data::FollowMapping {

namespace Models = GplData::Models;

namespace {

// The names of the first three tags; a tag without a name is passed over.
QList<QString> FirstTagNames(const QList<Models::Tag>& tags)
{
    QList<QString> names;
    // The limit counts tags looked at, not names taken: when the second of four tags has no name,
    // the result is the first and third names, and the fourth is never reached.
    for (qsizetype i = 0; i < tags.size() && i < 3; ++i) {
        if (!tags[i].LocalizedName.isNull())
            names.push_back(tags[i].LocalizedName);
    }
    return names;
}

} // namespace

std::shared_ptr<TwitchStream> ToTwitchStream(const Models::UserNode& user)
{
    if (!user.Stream)
        return nullptr;
    const Models::StreamNode& stream = *user.Stream;
    auto record = std::make_shared<TwitchStream>();
    record->Id = stream.Id;
    record->Title = stream.Title;
    record->PreviewImage = stream.PreviewImageUrl;
    // Empty but not null here, while ToHosting gives a null string, so isNull() tells the two
    // apart and isEmpty() does not.
    record->Game = stream.Game ? stream.Game->DisplayName : QStringLiteral("");
    record->IsRerun = stream.Type == QLatin1String("rerun");
    record->Tags = FirstTagNames(stream.Tags);
    record->BroadcasterName = user.DisplayName;
    record->BroadcasterImage = user.ProfileImageURL;
    record->BroadcasterLogin = user.Login;
    record->ViewersCount = stream.ViewersCount;
    return record;
}

std::shared_ptr<Hosting> ToHosting(const Models::UserNode& user)
{
    // The order matters: Hosting must be known to be set before its Stream is read.
    if (!user.Hosting || !user.Hosting->Stream)
        return nullptr;
    const Models::UserNode& hosted = *user.Hosting;
    const Models::StreamNode& stream = *hosted.Stream;
    auto record = std::make_shared<Hosting>();
    record->Id = stream.Id;
    record->Title = user.DisplayName + QStringLiteral(" hosting ") + hosted.DisplayName;
    record->PreviewImage = stream.PreviewImageUrl;
    // A hosted stream without a category still plays; it shows no category name.
    record->Game = stream.Game ? stream.Game->DisplayName : QString();
    record->Tags = FirstTagNames(stream.Tags);
    record->BroadcasterName = hosted.DisplayName;
    record->BroadcasterImage = hosted.ProfileImageURL;
    record->ViewersCount = stream.ViewersCount;
    record->Hoster = user.Login;
    return record;
}

} // namespace CorvaneApi::Data::FollowMapping
