/*
 * Gives the time of day in hundredths, either from the system's local time or from a counter since
 * midnight that moves only when told to.
 */
#include "console/clock.h"

#include <sys/time.h>
#include <ctime>

namespace {
constexpr long kHundredthsPerDay = 24L * 3600 * 100;
}

TimeStamp SystemClock::ReadTimeOfDay() {
  timeval now{};
  gettimeofday(&now, nullptr);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // A leap second, 60, is held at 59.
  return TimeStamp{static_cast<std::int16_t>(local.tm_hour),
                   static_cast<std::int16_t>(local.tm_min),
                   static_cast<std::int16_t>(local.tm_sec > 59 ? 59 : local.tm_sec),
                   static_cast<std::int16_t>(now.tv_usec / 10000)};
}

TimeStamp ManualClock::ReadTimeOfDay() {
  long t = DayHundredths;
  return TimeStamp{static_cast<std::int16_t>(t / 360000), static_cast<std::int16_t>(t / 6000 % 60),
                   static_cast<std::int16_t>(t / 100 % 60), static_cast<std::int16_t>(t % 100)};
}

void ManualClock::Set(int hour, int minute, int second, int hundredths) {
  DayHundredths = ((hour * 60L + minute) * 60 + second) * 100 + hundredths;
}

// The second remainder brings a step back past midnight into range: from 0, Advance(-1) gives
// 8639999, read as 23:59:59.99.
void ManualClock::Advance(int hundredths) {
  DayHundredths =
      ((DayHundredths + hundredths) % kHundredthsPerDay + kHundredthsPerDay) % kHundredthsPerDay;
}
