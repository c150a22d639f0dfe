#pragma once

#include "SampleData.h"

#include <FakeHttpServer.h>

namespace CorvaneFakeService::DonationRoutes {

// The maker's donation documents below "/corvane/donations/": "cryptos.json" (the coins) and
// "donations.json" (the donations, each "dateDaysAgo" days before the request, so the demo
// always has donations of the current month).
void Route(CorvaneFakes::FakeHttpServer& web, const SampleData& data);

} // namespace CorvaneFakeService::DonationRoutes
