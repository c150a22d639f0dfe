#pragma once

#include "GplData/Models/Notifications.h"

#include "ToastNotifier.h"

namespace Corvane::Shared::ToastManager {

// The toast of one on-site notification: its markdown body when it has one (else its body) as
// plain text, its thumbnail as a round logo when it has one, no launch argument. A notification
// without an action address gives none.
std::optional<Platform::ToastContent> ToastContentOf(const CorvaneApi::GplData::Models::NotiNode& notification);

// Shows that toast through the application's toast notifier. Never fails; a toast that cannot be
// built or shown is dropped.
void GenerateToastContent(const CorvaneApi::GplData::Models::NotiNode& notification);

} // namespace Corvane::Shared::ToastManager
