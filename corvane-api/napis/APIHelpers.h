#pragma once

#include <QString>

// Roots of the service's REST interfaces, from the configuration key "service.restRoot".
namespace CorvaneApi::napis::APIHelpers {

QString base_url();     // the REST root followed by "/v5"
QString new_base_url(); // the REST root followed by "/helix"

} // namespace CorvaneApi::napis::APIHelpers
