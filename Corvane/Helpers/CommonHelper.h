#pragma once

#include <qcoro/qcorotask.h>

namespace Corvane::CommonHelper {

// The rating prompt's start counter ("RateKey-setting"): a negative counter means never ask
// again; at a positive multiple of 5 the store's rating request is due, which this platform
// does not offer, so the counter stays as it is; any other value is counted up by one.
QCoro::Task<> ShowReview();

} // namespace Corvane::CommonHelper
