#pragma once

namespace Corvane {

// The size profile of a chat list: text, badge and emote sizes of its messages.
enum class ChatSizes { Desktop = 0, Mobile = 1, Xbox = 2 };

} // namespace Corvane
