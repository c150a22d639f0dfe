#pragma once

#include "GplData/Models/CToken.h"
#include "GplData/Models/ManifestInfo.h"
#include "GplData/Models/StreamNode.h"
#include "GplData/Models/TwitchLogEvent.h"
#include "GplData/Models/UserNode.h"
#include "napis/Models/User.h"

#include <QSize>
#include <QString>

#include <memory>

namespace Corvane {

// What the player page knows when the player has counted one more minute of a live stream.
struct MinuteWatchedInputs {
    qint64 Minutes = 0;
    QString AppSessionId;
    QString PlaySessionId;
    QString DeviceId;
    std::shared_ptr<CorvaneApi::GplData::Models::UserNode> Channel; // live: it has a stream
    std::shared_ptr<CorvaneApi::GplData::Models::StreamNode> Host;  // the hosted stream shown, or null
    CorvaneApi::GplData::Models::ManifestInfo Manifest;
    CorvaneApi::GplData::Models::CToken Token;
    CorvaneApi::napis::Models::User User;
    bool IsFollowing = false;
    QSize Viewport;
    qint64 UnixSeconds = 0;
};

// The "minute-watched" event the service's analytics collector takes, the way its web player
// reports watching: what the page knows, and playback figures made up from the minute count
// (the collector expects them). A stream without a category sends a null game.
CorvaneApi::GplData::Models::TwitchLogEvent BuildMinuteWatched(const MinuteWatchedInputs& inputs);

} // namespace Corvane
