#include "picker/truncation_check.h"

#include <string>

void ApplyTruncationCheck(Console& console, std::int16_t& count) {
  if (count != kOverflowSlot) return;
  count = kMaxEntries;
  console.Write("Too many files were specified by the masks.");
  console.WriteLineEnd();
  console.Write("The list was truncated at " + std::to_string(kMaxEntries) + " entries.");
  console.WriteLineEnd();
  console.Write("CR to continue");
  console.WriteLineEnd();
  console.Flush();
  console.ReadLine();
}
