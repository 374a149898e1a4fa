#pragma once

#include <cstdint>

#include "console/clock.h"

// Later minus Earlier in hundredths of a second, in 16-bit two's-complement arithmetic: exact
// from -327.68 s to 327.67 s and wrapping beyond (400 s reads negative; across midnight the
// hour difference is negative).
std::int16_t ElapsedHundredths(const TimeStamp& earlier, const TimeStamp& later);

// The same stamp taken 10 seconds earlier; its Second may go negative.
TimeStamp TenSecondsEarlier(TimeStamp stamp);
