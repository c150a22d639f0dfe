#include "ToastManager.h"

namespace Corvane::Shared::ToastManager {

std::optional<Platform::ToastContent> ToastContentOf(const CorvaneApi::GplData::Models::NotiNode& notification)
{
    // A notification that leads nowhere is not announced.
    if (notification.Actions.isEmpty() || notification.Actions.first().Url.isEmpty())
        return std::nullopt;
    Platform::ToastContent content;
    content.Texts.append(notification.BodyMd.isEmpty() ? notification.Body : notification.BodyMd);
    if (!notification.ThumbnailUrl.isEmpty()) {
        content.AppLogo = QUrl(notification.ThumbnailUrl);
        content.CircleLogo = true;
    }
    return content;
}

void GenerateToastContent(const CorvaneApi::GplData::Models::NotiNode& notification)
{
    try {
        if (const auto content = ToastContentOf(notification))
            Platform::ToastNotifier::CreateToastNotifier().Show(*content);
    } catch (const std::exception&) {
        // A toast that cannot be shown is dropped; the caller goes on.
    }
}

} // namespace Corvane::Shared::ToastManager
