#pragma once

// The tool library's review prompt. The file is named apart from the application's
// Helpers/CommonHelper.h, since both folders are include roots of the application.

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace Quillet::Helpers::CommonHelper {

// The tool library's own review counter in the local settings, apart from the application's.
inline const QString RateKey = QStringLiteral("rate-key");

// The library's review prompt: every third call (the counter at 3, 6, 9 ...) asks "Do you like
// the app?" with "Rate it", "Later" and "Never"; "Rate it" runs the store's rating request.
// A rating given and "Never" stop the prompts for good (the counter becomes -1); "Later", a
// declined or failed rating and every call that does not ask count up by one. Never fails.
QCoro::Task<> ShowReview();

// The prompt while it is shown (for the tests, which answer it); null otherwise.
QWidget* ShownPrompt();

} // namespace Quillet::Helpers::CommonHelper
