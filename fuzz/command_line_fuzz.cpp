// Any argument list: the parse agrees with a reference reading of the argument table, never
// fails and keeps every capacity.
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

// The length of the valid UTF-8 character at the start of text, from the code point it
// encodes (no overlong form, no surrogate, nothing past U+10FFFF); 1 for anything else.
std::size_t CharacterLength(std::string_view text) {
  unsigned char lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (lead < 0x80 || lead > 0xF7 || length > text.size()) return 1;
  char32_t c = lead & (0x3Fu >> (length - 1));
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0) != 0x80) return 1;
    c = c << 6 | (next & 0x3Fu);
  }
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 1;
  return length;
}

// The whole characters of text that fit in capacity bytes.
std::string Cut(std::string_view text, std::size_t capacity) {
  std::size_t end = 0;
  while (end < text.size()) {
    std::size_t length = CharacterLength(text.substr(end));
    if (end + length > capacity) break;
    end += length;
  }
  return std::string(text.substr(0, end));
}

// The argument table read again, an argument at a time: the first test that holds decides.
PickerOptions ReferenceParse(const std::vector<std::string_view>& args) {
  PickerOptions ref;
  for (std::string_view a : args) {
    if (a == "--help" || a == "--version") {
      ref.Standard = a == "--help" ? StandardOption::Help : StandardOption::Version;
      return ref;
    }
  }
  auto set_output = [&](std::string_view full) {
    ref.OutputFileName = FileName{std::string(full), Cut(full, kNameCapacity)};
  };
  for (std::size_t n = 0; n < args.size(); ++n) {
    std::string a = Cut(args[n], kArgumentCapacity);
    bool last = n + 1 == args.size();
    bool output_option = a == "-o" || a == "-O";
    if ((n == 0 && a == "?") || a == "-?") {
      ref.HelpWanted = true;
    } else if (a == "-i" || a == "-I") {
      ref.ListInput = true;
      if (!last) ref.ListFileName = FileName{std::string(args[n + 1]), Cut(args[n + 1], 77)};
      ++n;
    } else if (n == 0 || output_option) {
      if (!output_option) set_output(args[n]);
      if (output_option && !last) set_output(args[n + 1]);
      if (output_option) ++n;
      ref.SelectMode = true;
      // A leading "-" goes from the name, the one kept from before included.
      if (ref.OutputFileName.Full.starts_with('-')) {
        ref.OutputFileName.Full.erase(0, 1);
        ref.OutputFileName.Shown.erase(0, 1);
      }
    } else if (a.starts_with('-')) {
      ref.SelectMode = true;
      set_output(args[n].substr(1));
    } else {
      ref.MasksGiven = true;
      ref.MaskList.push_back(MaskText{std::string(args[n]), Cut(args[n], kNameCapacity)});
    }
  }
  ref.SingleMask = ref.MaskList.size() <= 1;
  return ref;
}

bool SameName(const FileName& a, const FileName& b) {
  return a.Full == b.Full && a.Shown == b.Shown;
}

void CheckAgainstReference(const std::vector<std::string_view>& args) {
  PickerOptions got = ParseArguments(args);
  PickerOptions ref = ReferenceParse(args);
  FUZZ_CHECK(got.Standard == ref.Standard);
  FUZZ_CHECK(got.SelectMode == ref.SelectMode && got.MasksGiven == ref.MasksGiven &&
             got.SingleMask == ref.SingleMask && got.ListInput == ref.ListInput &&
             got.HelpWanted == ref.HelpWanted);
  FUZZ_CHECK(SameName(got.OutputFileName, ref.OutputFileName));
  FUZZ_CHECK(SameName(got.ListFileName, ref.ListFileName));
  FUZZ_CHECK(got.MaskList.size() == ref.MaskList.size());
  for (std::size_t m = 0; m < got.MaskList.size(); ++m)
    FUZZ_CHECK(got.MaskList[m].Text == ref.MaskList[m].Text &&
               got.MaskList[m].Shown == ref.MaskList[m].Shown);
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
  CheckAgainstReference(args);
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
