#pragma once

#include <QString>

namespace Platform::Ads {

// The start-up initialisation of the AdDuplex client. No ad network is contacted from this
// program: the client only keeps the application key it was given, for the ad library to read.
class AdDuplexClient {
public:
    static void Initialize(const QString& appKey);
    static bool IsInitialized();
    static QString Key();

private:
    static inline bool _initialized = false;
    static inline QString _key;
};

} // namespace Platform::Ads
