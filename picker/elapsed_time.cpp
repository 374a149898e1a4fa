#include "picker/elapsed_time.h"

std::int16_t ElapsedHundredths(const TimeStamp& earlier, const TimeStamp& later) {
  // Every step of the 16-bit sum keeps only the low 16 bits, so one wrap at the end gives
  // the same value.
  std::int32_t hours = later.Hour - earlier.Hour;
  std::int32_t minutes = later.Minute - earlier.Minute;
  std::int32_t seconds = later.Second - earlier.Second;
  std::int32_t hundredths = later.Hundredths - earlier.Hundredths;
  std::int32_t total = (hours * 3600 + minutes * 60) * 100 + seconds * 100 + hundredths;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(total));
}

TimeStamp TenSecondsEarlier(TimeStamp stamp) {
  stamp.Second = static_cast<std::int16_t>(stamp.Second - 10);
  return stamp;
}
