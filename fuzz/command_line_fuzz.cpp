// Any argument list: the parse never fails and keeps every capacity.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/memory_console.h"
#include "fuzz_support.h"
#include "picker/command_line.h"
#include "picker/picker_state.h"

namespace {

// An empty directory that the names after "-i" are looked up in; libFuzzer's own paths
// stay relative to where it was started.
std::string& ScratchDirectory() {
  static std::string directory;
  return directory;
}

void RemoveScratchDirectory() {
  rmdir(ScratchDirectory().c_str());
}

// The argument after "-i" names a file to open: one under the scratch directory. Options
// take the argument after them along, as the parse does.
void PlaceListNames(std::vector<std::string>& args) {
  for (std::size_t n = 0; n < args.size(); ++n) {
    std::string_view a = args[n];
    bool list = a == "-i" || a == "-I";
    if ((list || a == "-o" || a == "-O") && n + 1 < args.size()) {
      if (list) args[n + 1] = ScratchDirectory() + "/" + args[n + 1];
      ++n;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/skimbler-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  ScratchDirectory() = pattern;
  std::atexit(RemoveScratchDirectory);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in{{reinterpret_cast<const char*>(data), size}};
  std::vector<std::string> storage;
  while (!in.rest.empty() && storage.size() < 2000) storage.emplace_back(in.Field());
  PlaceListNames(storage);
  std::vector<std::string_view> args(storage.begin(), storage.end());
  MemoryConsole console;
  PickerState state;
  state.Devices.ConsoleText = &console;
  static const int kNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  state.Devices.StandardOutputFd = kNull;
  ParseOutcome outcome =
      ParseCommandLine(args, ListInputPlacesOf(state.Devices), MessageStreamsOf(state.Devices),
                       state.Options, state.ListInputText, state.Output);
  FUZZ_CHECK(state.Options.OutputFileName.Shown.size() <= kNameCapacity);
  FUZZ_CHECK(state.Options.ListFileName.Shown.size() <= kArgumentCapacity);
  for (const MaskText& mask : state.Options.MaskList) {
    FUZZ_CHECK(mask.Shown.size() <= kNameCapacity);
    FUZZ_CHECK(mask.Text.starts_with(mask.Shown));
  }
  FUZZ_CHECK(state.Options.MasksGiven == !state.Options.MaskList.empty());
  if (outcome == ParseOutcome::Continue) {
    FUZZ_CHECK(state.Options.SingleMask == (state.Options.MaskList.size() <= 1));
    FUZZ_CHECK(console.Transcript().empty());
  }
  if (!state.Options.SelectMode) FUZZ_CHECK(state.Options.OutputFileName.Shown.empty());
  return 0;
}
