#pragma once

#include "Data/TwitchStream.h"

#include "TileContent.h"
#include "ToastContent.h"

namespace Corvane::Shared::TwitchTileManager {

// The live tile of one stream, the same for the medium, wide and large tile: the preview as
// background under a 60% overlay, the channel's name on one line and the title on up to two.
// A stream without a preview gets the tile without a background.
Platform::TileContent CreateLiveTileFromVideo(const CorvaneApi::Data::TwitchStream& stream);

// The toast of a channel that went live: its name as title, "Is playing <category>" (or
// "Is live" without a category) below, its picture as logo when it has one. Its launch
// argument is the channel login, which opens the channel; a login that is not one is left out.
Platform::ToastContent CreateToastFromVideo(const CorvaneApi::Data::TwitchStream& stream);

} // namespace Corvane::Shared::TwitchTileManager
