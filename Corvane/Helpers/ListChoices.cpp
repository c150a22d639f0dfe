/*
 * Maps choice box indexes to the API's sort, type and period values, with a fixed fallback for
 * indexes out of range.
 */
#include "Helpers/ListChoices.h"

namespace Corvane::ListChoices {

using CorvaneApi::Gql::Broswer::Sort;

Sort LiveSort(int index)
{
    switch (index) {
    case 1:
        return Sort::ViewerCountAsc;
    case 2:
        return Sort::Recent;
    default:
        return Sort::ViewerCount;
    }
}

CorvaneApi::VideoSort VideoSort(int index)
{
    return index == 0 ? CorvaneApi::VideoSort::Recent : CorvaneApi::VideoSort::Views;
}

CorvaneApi::VideoTypes VideoType(int index)
{
    // The index is cast directly, so the enumerators must keep the values 0 to 4 in the box's
    // order; -1 or 5 gives All.
    return index >= 0 && index <= 4 ? static_cast<CorvaneApi::VideoTypes>(index) : CorvaneApi::VideoTypes::All;
}

CorvaneApi::TimeRanges ClipPeriod(int index)
{
    return index >= 0 && index <= 4 ? static_cast<CorvaneApi::TimeRanges>(index) : CorvaneApi::TimeRanges::_7d;
}

} // namespace Corvane::ListChoices
