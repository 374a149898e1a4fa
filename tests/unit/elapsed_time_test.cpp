#include "picker/elapsed_time.h"

#include <gtest/gtest.h>

namespace {

TimeStamp At(int h, int m, int s, int hs) {
  return TimeStamp{static_cast<std::int16_t>(h), static_cast<std::int16_t>(m),
                   static_cast<std::int16_t>(s), static_cast<std::int16_t>(hs)};
}

TEST(ElapsedHundredths, IsExactWithinAbout327SecondsAndWrapsBeyond) {
  struct Case {
    TimeStamp earlier, later;
    int expected;
  };
  const Case cases[] = {
      {At(12, 0, 0, 0), At(12, 0, 0, 99), 99},
      {At(12, 0, 0, 50), At(12, 0, 1, 49), 99},
      {At(12, 0, 59, 90), At(12, 1, 0, 10), 20},
      {At(12, 0, 0, 0), At(12, 5, 27, 67), 32767},
      {At(12, 0, 0, 0), At(12, 5, 27, 68), -32768},
      {At(12, 0, 0, 0), At(12, 6, 40, 0), -25536},   // 400 s reads negative
      {At(12, 0, 0, 0), At(12, 10, 55, 36), 0},      // 655.36 s reads 0
      {At(23, 59, 59, 90), At(0, 0, 0, 10), 10772},  // across midnight: large, not 20
      {At(12, 0, 10, 0), At(12, 0, 0, 0), -1000},
      {TenSecondsEarlier(At(12, 0, 5, 0)), At(12, 0, 5, 0), 1000},
      {TenSecondsEarlier(At(12, 0, 0, 0)), At(12, 1, 0, 0), 7000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ElapsedHundredths(c.earlier, c.later), c.expected)
        << c.later.Hour << ":" << c.later.Minute << ":" << c.later.Second;
}

TEST(ElapsedHundredths, LoweredSecondMayGoNegative) {
  EXPECT_EQ(TenSecondsEarlier(At(0, 0, 3, 0)).Second, -7);
}

}  // namespace
