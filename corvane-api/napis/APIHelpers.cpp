/*
 * Reads the configured REST root on each call and strips its trailing slashes, so even "//" at the
 * end leaves one "/" before "v5" or "helix".
 */
#include "napis/APIHelpers.h"

#include "Config/AppConfig.h"

namespace CorvaneApi::napis::APIHelpers {
namespace {

QString restRoot()
{
    QString root = Corvane::Shared::AppConfig::Url("service.restRoot").toString();
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

} // namespace

QString base_url()
{
    return restRoot() + QStringLiteral("/v5");
}

QString new_base_url()
{
    return restRoot() + QStringLiteral("/helix");
}

} // namespace CorvaneApi::napis::APIHelpers
