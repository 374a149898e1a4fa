#include "picker/elapsed_time.h"

namespace {

constexpr std::int32_t kHundredthsPerDay = 24 * 3600 * 100;

// Hundredths since the day's midnight; negative for a lowered stamp early after midnight.
std::int32_t DayHundredths(const TimeStamp& stamp) {
  std::int32_t seconds = (std::int32_t{stamp.Hour} * 60 + stamp.Minute) * 60 + stamp.Second;
  return seconds * 100 + stamp.Hundredths;
}

}  // namespace

std::int32_t ElapsedHundredths(const TimeStamp& earlier, const TimeStamp& later) {
  std::int32_t elapsed = DayHundredths(later) - DayHundredths(earlier);
  // A stamp holds no date: the clock only goes forward, so a later stamp that reads earlier
  // lies in the next day.
  return elapsed < 0 ? elapsed + kHundredthsPerDay : elapsed;
}

TimeStamp TenSecondsEarlier(TimeStamp stamp) {
  stamp.Second = static_cast<std::int16_t>(stamp.Second - 10);
  return stamp;
}
