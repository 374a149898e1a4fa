// Random names, marks, outputs and list forms, with any step of the writing made to fail: a
// list that is written holds exactly the marked names, each followed by the form's end (CR
// LF, LF or one NUL); a failure leaves the old list as it was and no other file behind.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/memory_console.h"
#include "fuzz_support.h"
#include "picker/list_file_writer.h"
#include "picker/picker_state.h"
#include "tests/support/faulty_list_file_operations.h"
#include "tests/support/temp_dir.h"

namespace {

enum class Output { Regular, New, Link, HardLinked, DanglingLink, kCount };

constexpr int kErrors[] = {ENOSPC, EFBIG, EIO, EINTR, EACCES, EROFS, EPERM, EXDEV, EDQUOT, ENOENT};

// One directory for the whole run, removed when the fuzzer ends.
struct ScratchDirectory {
  ScratchDirectory() {
    char pattern[] = "/tmp/skimbler-list-writer-fuzz-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

const std::string& Scratch() {
  static const ScratchDirectory dir;
  return dir.path;
}

std::string At(const std::string& name) {
  return Scratch() + "/" + name;
}

std::vector<std::string> Entries() {
  return SortedEntries(Scratch());
}

void Clear() {
  for (const std::string& name : Entries()) unlink(At(name).c_str());
}

std::string Read(const std::string& name) {
  std::ifstream in(At(name), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& name, std::string_view content) {
  std::ofstream(At(name), std::ios::binary) << content;
}

// Lays out the output and returns the name of the file its lines land in, and every name
// the directory holds.
std::string SetUp(Output output, std::string_view old, std::vector<std::string>& names) {
  switch (output) {
    case Output::Regular:
      WriteFile("out", old);
      names = {"out"};
      return "out";
    case Output::New:
      names = {};
      return "out";
    case Output::Link:
      WriteFile("real", old);
      FUZZ_CHECK(symlink("real", At("out").c_str()) == 0);
      names = {"out", "real"};
      return "real";
    case Output::HardLinked:
      WriteFile("out", old);
      FUZZ_CHECK(link(At("out").c_str(), At("twin").c_str()) == 0);
      names = {"out", "twin"};
      return "out";
    default:
      FUZZ_CHECK(symlink("made", At("out").c_str()) == 0);
      names = {"out"};
      return "made";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in{{reinterpret_cast<const char*>(data), size}};
  auto output = static_cast<Output>(in.Byte() % static_cast<unsigned>(Output::kCount));
  // Every output here is a regular file: by place, CR LF. A NUL list ends each name with a
  // NUL and nothing else, whatever bytes the name holds.
  auto form = static_cast<ListForm>(in.Byte() % 4);
  std::string_view name_end = form == ListForm::Nul  ? std::string_view("\0", 1)
                              : form == ListForm::Lf ? "\n"
                                                     : "\r\n";
  FaultyListFileOperations faulty;
  unsigned call = in.Byte() % 13;
  // The clean-up's own removal is not made to fail: nothing could then hold the invariant.
  if (call < 12 && static_cast<ListCall>(call) != ListCall::Remove) {
    faulty.FailingCall = static_cast<ListCall>(call);
    faulty.Error = kErrors[in.Byte() % std::size(kErrors)];
    // A look at the name that says it is not there would be no failure but another file.
    if (faulty.FailingCall == ListCall::NameStatus && faulty.Error == ENOENT) faulty.Error = EIO;
  }
  faulty.Passing = static_cast<int>(in.Byte() % 8);
  faulty.Failures = 1 + static_cast<int>(in.Byte() % 4);
  std::string old(in.Field());
  std::string prefix(in.Field().substr(0, 64));

  MemoryConsole console;
  PickerState state;
  state.Devices.ConsoleText = &console;
  state.Devices.NameEnds = form;
  state.Options.SingleMask = true;
  state.Grid.ListDirectory.Full = prefix;
  state.Options.OutputFileName.Full = At("out");
  std::string expected;
  std::int16_t marked = 0;
  while (!in.rest.empty() && state.Grid.SlotCount < kMaxEntries) {
    bool mark = in.Byte() % 2 == 1;
    std::string_view name = in.Field();
    state.Grid.Names.Store(++state.Grid.SlotCount, {}, name);
    state.Grid.Names[state.Grid.SlotCount].Selected = mark ? 1 : 0;
    if (!mark || state.Grid.Names[state.Grid.SlotCount].Name().empty()) continue;
    expected.append(prefix)
        .append(state.Grid.Names.KeptName(state.Grid.SlotCount))
        .append(name_end);
    ++marked;
  }

  Clear();
  std::vector<std::string> names;
  std::string lands_in = SetUp(output, old, names);
  ListWriteOutcome outcome =
      WriteMarkedNames(state.Grid, state.Grid.ListDirectory.Full, state.Options.OutputFileName.Full,
                       ListOutputPlacesOf(state.Devices), faulty);

  if (outcome.FailedStep == ListStep::None) {
    FUZZ_CHECK(outcome.Written == marked);
    FUZZ_CHECK(Read(lands_in) == expected);
    if (output == Output::HardLinked) FUZZ_CHECK(Read("twin") == expected);
    if (output == Output::New || output == Output::DanglingLink) {
      names.push_back(lands_in);
      std::sort(names.begin(), names.end());
    }
    FUZZ_CHECK(Entries() == names);
    struct stat status {};
    FUZZ_CHECK(lstat(At("out").c_str(), &status) == 0);
    FUZZ_CHECK(S_ISLNK(status.st_mode) ==
               (output == Output::Link || output == Output::DanglingLink));
  } else {
    FUZZ_CHECK(outcome.Failure.Error == faulty.Error && faulty.Error != EINTR);
    FUZZ_CHECK(Entries() == names);
    // Only a file with another link is written in place, where a part may have gone.
    if (output == Output::Regular || output == Output::Link) FUZZ_CHECK(Read(lands_in) == old);
  }
  return 0;
}
