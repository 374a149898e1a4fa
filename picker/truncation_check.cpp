/*
 * Tells that the list was cut and holds the run for a line of input, flushing first so the prompt
 * shows before the wait.
 */
#include "picker/truncation_check.h"

#include <string>

#include "picker/name_table.h"

void ReportTruncation(Console& console) {
  console.Write("Too many files were specified by the masks.");
  console.WriteLineEnd();
  console.Write("The list was truncated at " + std::to_string(kMaxEntries) + " entries.");
  console.WriteLineEnd();
  console.Write("CR to continue");
  console.WriteLineEnd();
  console.Flush();
  console.ReadLine();
}
