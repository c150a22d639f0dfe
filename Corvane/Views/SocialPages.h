#pragma once

namespace Corvane {

// Makes the shell open the channel page (for a ChannelViewParameter: item clicks, channel
// suggestions) and the following page (the menu's entry 1). The program calls it once at
// start-up, before the main page is shown.
void RegisterSocialPages();

} // namespace Corvane
