/*
 * Checks the time between two clock stamps in hundredths of a second, and the stamp that
 * TenSecondsEarlier makes by lowering the seconds. Stamps hold no date, so a later stamp that
 * reads earlier counts as the next day. The table pairs plain stamps with lowered ones, because
 * ElapsedHundredths has to accept the negative seconds that lowering can leave.
 */
#include "picker/elapsed_time.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The casts are needed because brace initialization refuses to narrow an int to 16 bits.
TimeStamp At(int h, int m, int s, int hs) {
  return TimeStamp{static_cast<std::int16_t>(h), static_cast<std::int16_t>(m),
                   static_cast<std::int16_t>(s), static_cast<std::int16_t>(hs)};
}

// Names a table row for what it holds.
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& row) {
  // GoogleTest accepts only letters, digits and underscores here, and each name must be unique
  // within the suite.
  return row.param.name;
}

struct ElapsedCase {
  const char* name;
  TimeStamp earlier;
  TimeStamp later;
  // Needs 32 bits: the longest pause in the table is 8639999, one hundredth short of a day's
  // 8640000.
  std::int32_t expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in messages instead of
// the raw bytes of the struct.
void PrintTo(const ElapsedCase& c, std::ostream* os) {
  *os << c.name;
}

class ElapsedHundredthsTable : public testing::TestWithParam<ElapsedCase> {};

TEST_P(ElapsedHundredthsTable, IsTheTrueTimeBetweenTheStamps) {
  const ElapsedCase& c = GetParam();
  // From 12:00:10 to 12:00:00 the plain difference is -1000; adding a day's 8640000 gives the
  // expected 8639000.
  EXPECT_EQ(ElapsedHundredths(c.earlier, c.later), c.expected);
}

// Pauses from 327.68 s on are where a 16-bit difference would wrap.
INSTANTIATE_TEST_SUITE_P(
    Pauses, ElapsedHundredthsTable,
    testing::Values(
        ElapsedCase{"same_stamp", At(12, 0, 0, 0), At(12, 0, 0, 0), 0},
        ElapsedCase{"within_a_second", At(12, 0, 0, 0), At(12, 0, 0, 99), 99},
        ElapsedCase{"across_a_second", At(12, 0, 0, 50), At(12, 0, 1, 49), 99},
        ElapsedCase{"across_a_minute", At(12, 0, 59, 90), At(12, 1, 0, 10), 20},
        ElapsedCase{"across_an_hour", At(12, 59, 59, 0), At(13, 0, 1, 0), 200},
        ElapsedCase{"just_under_327_68_s", At(12, 0, 0, 0), At(12, 5, 27, 67), 32767},
        ElapsedCase{"exactly_327_68_s", At(12, 0, 0, 0), At(12, 5, 27, 68), 32768},
        ElapsedCase{"five_and_a_half_minutes", At(12, 0, 0, 0), At(12, 5, 30, 0), 33000},
        ElapsedCase{"four_hundred_seconds", At(12, 0, 0, 0), At(12, 6, 40, 0), 40000},
        ElapsedCase{"just_under_655_36_s", At(12, 0, 0, 0), At(12, 10, 55, 35), 65535},
        ElapsedCase{"exactly_655_36_s", At(12, 0, 0, 0), At(12, 10, 55, 36), 65536},
        ElapsedCase{"eleven_minutes", At(12, 0, 0, 0), At(12, 11, 0, 0), 66000},
        ElapsedCase{"an_hour", At(12, 0, 0, 0), At(13, 0, 0, 0), 360000},
        ElapsedCase{"midnight_to_the_last_hundredth", At(0, 0, 0, 0), At(23, 59, 59, 99), 8639999},
        ElapsedCase{"across_midnight", At(23, 59, 59, 90), At(0, 0, 0, 10), 20},
        ElapsedCase{"an_hour_across_midnight", At(23, 30, 0, 0), At(0, 30, 0, 0), 360000},
        ElapsedCase{"later_reading_earlier_is_a_day_on", At(12, 0, 10, 0), At(12, 0, 0, 0),
                    8639000},
        ElapsedCase{"lowered_stamp_against_its_own_time", TenSecondsEarlier(At(12, 0, 5, 0)),
                    At(12, 0, 5, 0), 1000},
        ElapsedCase{"lowered_second_below_zero", TenSecondsEarlier(At(12, 0, 0, 0)),
                    At(12, 1, 0, 0), 7000},
        ElapsedCase{"lowered_just_after_midnight", TenSecondsEarlier(At(0, 0, 5, 0)),
                    At(0, 0, 6, 0), 1100},
        ElapsedCase{"lowered_at_midnight", TenSecondsEarlier(At(0, 0, 0, 0)), At(0, 0, 0, 0), 1000},
        ElapsedCase{"lowered_just_before_midnight", TenSecondsEarlier(At(23, 59, 58, 0)),
                    At(0, 0, 1, 0), 1300},
        ElapsedCase{"lowered_then_a_long_pause", TenSecondsEarlier(At(12, 0, 0, 0)),
                    At(12, 6, 40, 0), 41000}),
    RowName<ElapsedCase>);

TEST(TenSecondsEarlier, LowersTheSecondEvenBelowZero) {
  TimeStamp lowered = TenSecondsEarlier(At(0, 0, 3, 42));
  EXPECT_EQ(lowered.Hour, 0);
  EXPECT_EQ(lowered.Minute, 0);
  // 3 - 10 stays -7 with no borrow from the minute, so just after midnight the stamp does not jump
  // to the end of the day.
  EXPECT_EQ(lowered.Second, -7);
  EXPECT_EQ(lowered.Hundredths, 42);
}

}  // namespace
