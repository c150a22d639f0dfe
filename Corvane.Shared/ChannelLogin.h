#pragma once

#include <QString>

namespace Corvane::Shared::ChannelLogin {

// A channel login as the service writes it: 1 to 25 letters, digits or underscores. Launch and
// toast arguments are taken only in this form.
bool IsChannelLogin(const QString& text);

} // namespace Corvane::Shared::ChannelLogin
