// Name collection on sources far larger than the table: a list file of ten million lines
// and a directory of a million files, each beside the plain read that bounds it.

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_directories.h"
#include "console/memory_console.h"
#include "picker/directory_search.h"
#include "picker/list_file_reader.h"
#include "picker/name_collection.h"
#include "picker/picker_state.h"

namespace {

constexpr int kListLines = 10'000'000;

// A list file in memory: kListLines lines of a 12-byte name and CR LF.
class MemoryListFile {
 public:
  MemoryListFile() : fd_(memfd_create("bench-list", MFD_CLOEXEC)) {
    std::string chunk;
    for (int line = 0; line < kListLines; ++line) {
      chunk += BenchFileName(line % 10'000'000);
      chunk += "\r\n";
      if (chunk.size() >= (1 << 20) || line + 1 == kListLines) {
        if (write(fd_, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) break;
        chunk.clear();
      }
    }
  }
  ~MemoryListFile() { close(fd_); }
  MemoryListFile(const MemoryListFile&) = delete;
  MemoryListFile& operator=(const MemoryListFile&) = delete;

  // A name that opens the file afresh, at its start.
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }
  std::int64_t Size() const { return lseek(fd_, 0, SEEK_END); }

 private:
  int fd_;
};

const MemoryListFile& ListFile() {
  static const MemoryListFile file;
  return file;
}

// A PickerState on the in-memory console, whose truncation wait returns at once.
struct CollectionState {
  CollectionState() {
    state.Devices.ConsoleText = &console;
    state.Devices.TimeOfDay = &console.TimeOfDay();
    state.Devices.Search = search.get();
  }
  // What a run starts with: no names, nothing kept.
  void Reset() {
    state.Grid.Names.Kept.clear();
    state.Grid.ListDirectory.Shown.clear();
    state.Grid.ListDirectory.Full.clear();
    state.Grid.SlotCount = 0;
  }

  MemoryConsole console;
  std::unique_ptr<DirectorySearch> search = MakePosixDirectorySearch();
  PickerState state;
};

void BM_ReadListFile(benchmark::State& bench) {
  const MemoryListFile& file = ListFile();
  CollectionState collection;
  for (auto _ : bench) {
    collection.Reset();
    if (collection.state.ListInputText.Open(file.Path()) != 0) {
      bench.SkipWithError("cannot open the list file");
      break;
    }
    ReadListFile(collection.state.ListInputText, collection.state.Grid.Names,
                 collection.state.Grid.SlotCount);
  }
  if (!CutToTable(collection.state.Grid.SlotCount)) bench.SkipWithError("the table is not full");
  bench.SetItemsProcessed(bench.iterations() * kListLines);
  bench.SetBytesProcessed(bench.iterations() * file.Size());
}
BENCHMARK(BM_ReadListFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same bytes read through a buffer of the same size, lines counted.
void BM_ReadListFileFloor(benchmark::State& bench) {
  const MemoryListFile& file = ListFile();
  std::string buffer(64 * 1024, '\0');
  std::int64_t lines = 0;
  for (auto _ : bench) {
    int fd = open(file.Path().c_str(), O_RDONLY | O_CLOEXEC);
    lines = 0;
    for (ssize_t got; (got = read(fd, buffer.data(), buffer.size())) > 0;) {
      const char* at = buffer.data();
      const char* end = at + got;
      while ((at = static_cast<const char*>(
                  std::memchr(at, '\r', static_cast<std::size_t>(end - at)))) != nullptr) {
        ++lines;
        ++at;
      }
    }
    close(fd);
  }
  if (lines != kListLines) bench.SkipWithError("wrong line count");
  bench.SetItemsProcessed(bench.iterations() * kListLines);
  bench.SetBytesProcessed(bench.iterations() * file.Size());
}
BENCHMARK(BM_ReadListFileFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// ExpandMask with the real search over a directory of range(0) empty files, "*.*".
void BM_ExpandMask(benchmark::State& bench) {
  auto files = static_cast<int>(bench.range(0));
  std::string mask = BenchDirectory(files) + "/*.*";
  CollectionState collection;
  collection.state.Options.SingleMask = true;
  for (auto _ : bench) {
    collection.Reset();
    ExpandMask(*collection.state.Devices.Search, collection.state.Options.SingleMask,
               collection.state.Grid, mask, collection.state.Grid.SlotCount);
  }
  CutToTable(collection.state.Grid.SlotCount);
  if (collection.state.Grid.SlotCount != std::min(files, static_cast<int>(kMaxEntries)))
    bench.SkipWithError("wrong name count");
  bench.SetItemsProcessed(bench.iterations() * files);
}
BENCHMARK(BM_ExpandMask)->Arg(1200)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: opendir, readdir to the end, closedir, on the same directory.
void BM_ReaddirFloor(benchmark::State& bench) {
  auto files = static_cast<int>(bench.range(0));
  std::string path = BenchDirectory(files);
  std::int64_t entries = 0;
  for (auto _ : bench) {
    DIR* directory = opendir(path.c_str());
    entries = 0;
    while (const dirent* entry = readdir(directory)) entries += entry->d_type == DT_REG;
    closedir(directory);
  }
  if (entries != files) bench.SkipWithError("wrong entry count");
  bench.SetItemsProcessed(bench.iterations() * files);
}
BENCHMARK(BM_ReaddirFloor)->Arg(1200)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
