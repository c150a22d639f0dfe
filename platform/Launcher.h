#pragma once

#include <QUrl>

#include <qcoro/qcorotask.h>

namespace Platform {

// Opens web addresses in the user's browser. Only http and https addresses with a host are
// opened: addresses come from service replies and chat, and any other scheme (javascript:,
// file:, other programs' schemes) could make the desktop run or open something local.
namespace Launcher {

bool IsLaunchable(const QUrl& uri);

// True when the address was handed to the browser; false, with nothing opened, for an address
// IsLaunchable refuses.
QCoro::Task<bool> LaunchUriAsync(QUrl uri);

} // namespace Launcher

} // namespace Platform
