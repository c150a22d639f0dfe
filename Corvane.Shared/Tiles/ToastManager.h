#pragma once

#include "GplData/Models/Notifications.h"

#include "ToastContent.h"

#include <QStringList>

namespace Corvane::Shared::ToastManager {

// The toast of one on-site notification: its markdown body when it has one (else its body) as
// plain text, its thumbnail as a round logo when it has one, no launch argument.
Platform::ToastContent ToastContentOf(const CorvaneApi::GplData::Models::NotiNode& notification);

// Shows that toast through the application's toast notifier, once per notification: its id is
// first added to the announced list ("NotiLsKey"), which the program and its background task
// share under the settings' lock, and a notification already there is not shown again. Never
// fails; a toast that cannot be recorded or shown is dropped.
void GenerateToastContent(const CorvaneApi::GplData::Models::NotiNode& notification);

// The announced list; a stored value that is no JSON array of texts reads as empty.
QStringList Announced();

// Adds `id` to the announced list unless it is there; true when it was added. Throws
// Platform::StorageError when the list cannot be written.
bool RecordAnnounced(const QString& id);

// Keeps only the announced ids among `keep`; an unreadable list is written anew as such.
void PruneAnnounced(const QStringList& keep);

} // namespace Corvane::Shared::ToastManager
