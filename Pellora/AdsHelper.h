#pragma once

#include "Data/AdsSettings.h"

namespace Pellora {

// The switches every ad control consults: the global gate and the networks in force. Used on
// the UI thread only.
class AdsHelper {
public:
    // The global switch: on from process start until start-up turns it off for good.
    static inline bool ShowAdOverride = true;

    // Every control reads this before it creates, requests or shows an advertisement.
    static bool ShowAd();

    // The network switches; start-up replaces them with those of the remote feature document.
    // These defaults stay in force when it cannot.
    static inline AdsSettings AdSetting{true, false, false, true, QString()};
};

} // namespace Pellora
