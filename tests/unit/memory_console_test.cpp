/*
 * Keys queued as a script come back in order, each gap moving the console's clock on as its key is
 * read, and a script that has run out answers Esc (27) and counts a missing key.
 */
#include "console/memory_console.h"

#include <gtest/gtest.h>

TEST(MemoryConsoleTest, KeysComeInOrderWithTheirGapsOnTheClock) {
  MemoryConsole console;
  console.TimeOfDay().Set(12, 0, 0, 0);
  console.QueueKeys("ab", 30);
  EXPECT_EQ(console.ReadKeyByte(), 'a');
  EXPECT_EQ(console.TimeOfDay().DayHundredths, 12L * 360000 + 30);
  EXPECT_EQ(console.ReadKeyByte(), 'b');
  EXPECT_EQ(console.TimeOfDay().DayHundredths, 12L * 360000 + 60);
  EXPECT_FALSE(console.KeysLeft());
  EXPECT_EQ(console.OperationCounts().KeysMissing, 0);
}

TEST(MemoryConsoleTest, AScriptThatRunsOutGivesEscAndCountsIt) {
  MemoryConsole console;
  console.QueueKeys("x");
  EXPECT_EQ(console.ReadKeyByte(), 'x');
  EXPECT_EQ(console.ReadKeyByte(), 27);
  EXPECT_EQ(console.ReadKeyByte(), 27);
  EXPECT_EQ(console.OperationCounts().KeysMissing, 2);
}
