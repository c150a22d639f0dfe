#include "CommonHelper.h"

#include "Settings.h"

namespace Corvane::CommonHelper {

namespace {

constexpr qint32 RatingEvery = 5;

} // namespace

QCoro::Task<> ShowReview()
{
    using Shared::Settings;
    const auto count = Settings::GetValueAs<qint32>(Settings::RateKey);
    if (!count || *count < 0)
        co_return;
    if (*count > 0 && *count % RatingEvery == 0)
        co_return; // the rating request's turn: no store to ask on this platform
    Settings::SetValue(Settings::RateKey, *count + 1);
}

} // namespace Corvane::CommonHelper
