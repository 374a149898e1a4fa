/*
 * A count of 1201, the overflow slot, signals too many names and is set back to 1200 before the
 * report; other counts pass unchanged.
 */
#include "picker/truncation_check.h"

#include <string>

void ApplyTruncationCheck(Console& console, std::int16_t& count) {
  if (count != OverflowSlot) return;
  count = MaxEntries;
  console.Write("Too many files were specified by the masks.");
  console.WriteLineEnd();
  console.Write("The list was truncated at " + std::to_string(MaxEntries) + " entries.");
  console.WriteLineEnd();
  console.Write("CR to continue");
  console.WriteLineEnd();
  console.Flush();
  console.ReadLine();
}
