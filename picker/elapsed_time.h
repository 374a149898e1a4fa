#pragma once

#include <cstdint>

#include "console/clock.h"

// The time from earlier to later in hundredths of a second. A later stamp that reads before
// the earlier one was taken after midnight and counts a day on; a stamp whose Second went
// below zero reads as that many seconds before its minute.
std::int32_t ElapsedHundredths(const TimeStamp& earlier, const TimeStamp& later);

// The same stamp taken 10 seconds earlier; its Second may go negative.
TimeStamp TenSecondsEarlier(TimeStamp stamp);
