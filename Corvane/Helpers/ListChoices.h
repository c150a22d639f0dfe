#pragma once

#include "GqlBroswer.h"
#include "TimeRanges.h"
#include "VideoSort.h"
#include "VideoTypes.h"

// What the browsing pages' choice boxes mean, by the index the box shows (-1: none chosen).
namespace Corvane::ListChoices {

// 0 most viewers, 1 fewest viewers, 2 recently started; anything else most viewers.
CorvaneApi::Gql::Broswer::Sort LiveSort(int index);
// 0 most recent, 1 most viewed; anything else most viewed.
CorvaneApi::VideoSort VideoSort(int index);
// 0 all, 1 past premieres, 2 past broadcasts, 3 highlights, 4 uploads; anything else all.
CorvaneApi::VideoTypes VideoType(int index);
// 0 trending, 1 last day, 2 last week, 3 last month, 4 all time; anything else last week.
CorvaneApi::TimeRanges ClipPeriod(int index);

} // namespace Corvane::ListChoices
