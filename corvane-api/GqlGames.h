#pragma once

#include "Data/Clip.h"
#include "Data/Game.h"
#include "Data/TwitchStream.h"
#include "Data/Video.h"
#include "GplData/PagedResponse.h"
#include "GqlBroswer.h"
#include "TimeRanges.h"
#include "VideoSort.h"
#include "VideoTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// One category (game): its banner, its live channels, videos and clips, and following it.
// `game` and `name` are category names; the lists send them in lower case, the banner and the
// follow state as given. `langs` are language codes (none: every language).
namespace CorvaneApi::Gql::Games {

// What the category's lists send for their choices; a value outside the members sends the
// empty text (sort and period) or no broadcast type.
QString VideoSortWord(VideoSort sort);
QStringList BroadcastTypes(VideoTypes type);
QString TimeRangesWord(TimeRanges filter);

// The category's banner record; fails when the reply has no such category or it carries no tag
// list.
QCoro::Task<std::shared_ptr<Data::Game>> GetGame(QString name, QString clientId);

// The category's live channels in the order `sort`, 30 to a page.
QCoro::Task<GplData::PagedResponse<Data::TwitchStream>> GetLiveChannel(QString clientId, QString game,
                                                                       Broswer::Sort sort,
                                                                       std::optional<QString> cursor,
                                                                       std::optional<QStringList> tags);

// The category's videos of the broadcast type `type` in the order `sort`, 30 to a page.
QCoro::Task<GplData::PagedResponse<Data::Video>> GetVideos(QString clientId, QString game, VideoSort sort,
                                                           VideoTypes type, std::optional<QString> cursor,
                                                           std::optional<QStringList> langs);

// The category's clips of the period `filter`, 20 to a page.
QCoro::Task<GplData::PagedResponse<Data::Clip>> GetClips(QString clientId, QString game, TimeRanges filter,
                                                         std::optional<QString> cursor,
                                                         std::optional<QStringList> langs);

// Whether the signed-in viewer follows the category.
QCoro::Task<bool> CheckFollowed(QString game, QString clientId);

// Follow or unfollow the category of the id `id` for the signed-in viewer; fails when the
// service does not confirm the change.
QCoro::Task<> Follow(QString id, QString clientId);
QCoro::Task<> Unfollow(QString id, QString clientId);

} // namespace CorvaneApi::Gql::Games
