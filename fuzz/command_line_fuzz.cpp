// Any argument list: the parse never fails and keeps every capacity.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/memory_console.h"
#include "fuzz_support.h"
#include "picker/command_line.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // "-i" opens whatever it names: give it an empty place to look.
  char pattern[] = "/tmp/skimbler-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in{{reinterpret_cast<const char*>(data), size}};
  std::vector<std::string> storage;
  while (!in.rest.empty() && storage.size() < 2000) {
    std::string arg(in.Field());
    // Standard input is the fuzzer's own: name no list file through it.
    if (arg.empty() || arg.starts_with('/')) arg = "x" + arg;
    storage.push_back(arg);
  }
  std::vector<std::string_view> args(storage.begin(), storage.end());
  MemoryConsole console;
  PickerState state;
  state.ConsoleText = &console;
  static const int kNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  state.StandardOutputFd = kNull;
  ParseOutcome outcome = ParseCommandLine(state, args);
  FUZZ_CHECK(state.OutputFileName.size() <= NameCapacity);
  FUZZ_CHECK(state.ListFileName.size() <= ArgumentCapacity);
  for (const MaskText& mask : state.MaskList) {
    FUZZ_CHECK(mask.Shown.size() <= NameCapacity);
    FUZZ_CHECK(mask.Text.starts_with(mask.Shown));
  }
  FUZZ_CHECK(state.MasksGiven == !state.MaskList.empty());
  if (outcome == ParseOutcome::Continue) {
    FUZZ_CHECK(state.SingleMask == (state.MaskList.size() <= 1));
    FUZZ_CHECK(console.transcript().empty());
  }
  if (!state.SelectMode) FUZZ_CHECK(state.OutputFileName.empty());
  return 0;
}
