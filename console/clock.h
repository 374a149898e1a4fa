#pragma once

#include <cstdint>

// A time of day as the clock service gives it. Fields are signed on purpose: the navigator
// lowers Second below zero to make a stamp read 10 seconds older.
struct TimeStamp {
  std::int16_t Hour = 0;
  std::int16_t Minute = 0;
  std::int16_t Second = 0;
  std::int16_t Hundredths = 0;
};

// The clock seam: the real one reads local wall-clock time, tests set their own.
struct Clock {
  virtual ~Clock() = default;
  virtual TimeStamp ReadTimeOfDay() = 0;
};

struct SystemClock final : Clock {
  TimeStamp ReadTimeOfDay() override;
};

// A clock that stands still until told to move; counts in hundredths within one day.
struct ManualClock final : Clock {
  TimeStamp ReadTimeOfDay() override;
  void Set(int hour, int minute, int second, int hundredths);
  void Advance(int hundredths);  // wraps at midnight like a wall clock

  long DayHundredths = 0;
};
