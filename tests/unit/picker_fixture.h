#pragma once

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/memory_console.h"
#include "picker/command_line.h"
#include "picker/directory_search.h"
#include "picker/list_file_writer.h"
#include "picker/name_collection.h"
#include "picker/picker_state.h"
#include "picker/skimbler.h"
#include "tests/support/faulty_list_file_operations.h"
#include "tests/support/temp_dir.h"

// A directory search that answers from a table: search path -> the names it finds, in
// order. A path with no row is a directory that is not there.
struct FakeSearch final : DirectorySearch {
  using Entry = std::string;  // a name found
  std::map<std::string, std::vector<Entry>> Results;
  std::vector<std::string> Paths;  // every path searched, in order

  int FindFirstEntry(std::string_view path, SearchRecord& record) override {
    Paths.emplace_back(path);
    auto found = Results.find(std::string(path));
    current_ = found == Results.end() ? nullptr : &found->second;
    next_ = 0;
    return FindNextEntry(record);
  }
  int FindNextEntry(SearchRecord& record) override {
    if (current_ == nullptr || next_ >= current_->size()) return ENOENT;
    const std::string& name = (*current_)[next_++];
    record.NameLength = static_cast<std::uint16_t>(name.size());
    name.copy(record.NameBytes, name.size());
    return 0;
  }

 private:
  const std::vector<Entry>* current_ = nullptr;
  std::size_t next_ = 0;
};

// A PickerState wired to the in-memory console, its clock and a fake search, with the
// standard output and standard error captured in temporary files.
struct PickerFixture {
  PickerFixture() {
    state.Devices.ConsoleText = &console;
    state.Devices.TimeOfDay = &console.TimeOfDay();
    state.Devices.Search = &search;
    // The real file system, with the signals a replaced list holds let in again at the end.
    state.Devices.ListFiles = &list_files;
    stdout_file = std::tmpfile();
    stderr_file = std::tmpfile();
    state.Devices.StandardOutputFd = fileno(stdout_file);
    state.Devices.StandardOutputIsTerminal = false;
    state.Devices.StandardErrorFd = fileno(stderr_file);
    state.Devices.StandardErrorIsTerminal = false;
  }
  ~PickerFixture() {
    std::fclose(stdout_file);
    std::fclose(stderr_file);
  }
  PickerFixture(const PickerFixture&) = delete;
  PickerFixture& operator=(const PickerFixture&) = delete;

  std::string StandardOutput() const { return Captured(state.Devices.StandardOutputFd); }
  std::string StandardError() const { return Captured(state.Devices.StandardErrorFd); }
  static std::string Captured(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got;
    off_t at = 0;
    // pread leaves the file position alone, so reading the output midway does not move the place
    // of the next write.
    while ((got = pread(fd, buffer, sizeof buffer, at)) > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
      at += got;
    }
    return text;
  }

  // The run's steps on the fixture's state, each given the parts it takes.
  ParseOutcome ParseArgs(const std::vector<std::string_view>& args) {
    return ParseCommandLine(args, ListInputPlacesOf(state.Devices), MessageStreamsOf(state.Devices),
                            state.Options, state.ListInputText, state.Output);
  }
  SystemFailure BuildNames() {
    return BuildNameList(*state.Devices.Search, *state.Devices.ConsoleText, state.Options,
                         state.ListInputText, state.Grid, state.Devices.NameEnds);
  }
  SystemFailure WriteList() {
    return WriteListFile(ListOutputPlacesOf(state.Devices), MessageStreamsOf(state.Devices),
                         state.Options, state.Grid, state.Output);
  }

  // Stores names as collected names 1..n.
  void SetNames(const std::vector<std::string>& names) {
    state.Grid.SlotCount = 0;
    for (const std::string& name : names) state.Grid.Names.Store(++state.Grid.SlotCount, {}, name);
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (std::int16_t k = 1; k <= state.Grid.SlotCount; ++k)
      names.emplace_back(state.Grid.Names[k].Name());
    return names;
  }

  MemoryConsole console;
  FakeSearch search;
  FaultyListFileOperations list_files;  // outlives the state, which may hold a list to send
  // Declared after console and search, so it is destroyed before the devices it points to.
  PickerState state;
  std::FILE* stdout_file = nullptr;
  std::FILE* stderr_file = nullptr;
};
