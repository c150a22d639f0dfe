#pragma once

#include "HlsInfo.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace Corvane::HlsParser {

// Reads a live media playlist's text. Relative addresses resolve against `base`; segments
// whose address is not http or https are left out. Durations and dates are read in the
// playlist's own notation whatever the user's locale.
HlsInfo Parse(const QString& text, const QUrl& base);

// Downloads and reads the playlist at `url` (relative addresses resolve against where the
// download ended after redirects). Throws std::runtime_error when it cannot be fetched.
QCoro::Task<HlsInfo> ParseHls(QString url);

} // namespace Corvane::HlsParser
