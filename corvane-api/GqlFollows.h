#pragma once

#include "Data/Game.h"
#include "Data/Hosting.h"
#include "Data/TwitchStream.h"
#include "Data/Video.h"
#include "GplData/Models/UserNode.h"
#include "GplData/PagedResponse.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The signed-in user's follows; the service answers for the user of the token.
namespace CorvaneApi::Gql::Follows {

// The followed channels that are live, in reply order ("FollowingLive_CurrentUser", limit 50).
QCoro::Task<QList<std::shared_ptr<Data::TwitchStream>>> GetLiveChannels(QString clientId);

// The streams that followed channels host ("FollowingHosts_CurrentUser", limit 51).
QCoro::Task<QList<std::shared_ptr<Data::Hosting>>> GetHosts(QString clientId);

// The followed categories that have live streams ("FollowingGames_CurrentUser").
QCoro::Task<QList<std::shared_ptr<Data::Game>>> GetCategories(QString clientId);

// One page of the latest videos of followed channels; no cursor asks for the first page.
QCoro::Task<GplData::PagedResponse<Data::Video>> GetVideos(QString clientId, std::optional<QString> cursor);

// One page of the followed channels, newest follow first, 15 to a page.
QCoro::Task<GplData::PagedResponse<GplData::Models::UserNode>> GetChannels(QString clientId,
                                                                          std::optional<QString> cursor);

} // namespace CorvaneApi::Gql::Follows
