#pragma once

#include "EmailManager.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace Corvane::CommonHelper {

// The rating prompt's start counter ("RateKey-setting"): a negative counter means never ask
// again; at a positive multiple of 5 the rating request is queued on the UI thread and writes
// the counter itself; any other value is counted up by one. Never fails.
QCoro::Task<> ShowReview();

// The rating request for the counter `count`: a rating given stores -1, anything else (the
// viewer declines, no review page is configured, the page cannot be opened) stores count + 1.
QCoro::Task<> RatingRequest(qint32 count);

// The configured feedback address ("about.feedbackEmail"); nullopt when there is none.
std::optional<QString> FeedbackAddress();

// The feedback e-mail, with today's log file attached (created empty when there is none yet).
Platform::EmailMessage FeedbackEmail();
// The e-mail that offers help with a translation.
Platform::EmailMessage TranslationEmail();

// Open the two e-mails in the desktop's mail program. Throw Platform::EmailError (or
// Platform::StorageError when the log folder cannot be made) for the caller to tell the viewer.
QCoro::Task<> ComposeEmail();
QCoro::Task<> RequestTranslate();

} // namespace Corvane::CommonHelper
