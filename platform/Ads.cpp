/*
 * Stores the given key in static members; a later Initialize call replaces it.
 */
#include "Ads.h"

namespace Platform::Ads {

void AdDuplexClient::Initialize(const QString& appKey)
{
    _key = appKey;
    _initialized = true;
}

bool AdDuplexClient::IsInitialized()
{
    return _initialized;
}

QString AdDuplexClient::Key()
{
    return _key;
}

} // namespace Platform::Ads
