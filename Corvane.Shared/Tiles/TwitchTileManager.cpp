/*
 * Turns a stream record into a live tile or a toast. Both functions only build and return the
 * content; showing it is left to the caller, and parts with an empty source text, such as the
 * preview, stay unset.
 */
#include "TwitchTileManager.h"

#include "ChannelLogin.h"

namespace Corvane::Shared::TwitchTileManager {

namespace {

const QString Branding = QStringLiteral("nameAndLogo");
constexpr int PreviewOverlay = 60;

} // namespace

Platform::TileContent CreateLiveTileFromVideo(const CorvaneApi::Data::TwitchStream& stream)
{
    Platform::TileContent::Binding binding;
    binding.Branding = Branding;
    if (!stream.PreviewImage.isEmpty()) {
        binding.BackgroundImage = QUrl(stream.PreviewImage);
        binding.HintOverlay = PreviewOverlay;
    }
    binding.Texts = {
        {stream.BroadcasterName, QStringLiteral("bodySubtle"), true, 1},
        {stream.Title, QStringLiteral("body"), true, 2},
    };
    Platform::TileContent tile;
    // One binding is reused and only its template name changes per pass, so whatever is set above
    // the loop holds for all three sizes.
    for (const char* size : {"TileMedium", "TileWide", "TileLarge"}) {
        binding.Template = QString::fromLatin1(size);
        tile.Bindings.append(binding);
    }
    return tile;
}

Platform::ToastContent CreateToastFromVideo(const CorvaneApi::Data::TwitchStream& stream)
{
    Platform::ToastContent toast;
    // App checks the argument again when the toast is activated, and without a channel login it
    // opens no player.
    if (ChannelLogin::IsChannelLogin(stream.BroadcasterLogin))
        toast.Launch = stream.BroadcasterLogin;
    const QString playing = stream.Game.isEmpty() ? QStringLiteral("Is live") : QStringLiteral("Is playing ") + stream.Game;
    toast.Texts = {{stream.BroadcasterName, QStringLiteral("title")}, {playing, QStringLiteral("bodySubtle")}};
    if (!stream.BroadcasterImage.isEmpty())
        toast.AppLogo = QUrl(stream.BroadcasterImage);
    return toast;
}

} // namespace Corvane::Shared::TwitchTileManager
