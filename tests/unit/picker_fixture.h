#pragma once

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/memory_console.h"
#include "picker/directory_search.h"
#include "picker/picker_state.h"
#include "tests/support/faulty_list_file_operations.h"
#include "tests/support/temp_dir.h"

// A directory search that answers from a table: search path -> entries, in order.
struct FakeSearch final : DirectorySearch {
  struct Entry {
    std::string Name;
    std::uint8_t Attribute = attribute::kArchive;
  };
  std::map<std::string, std::vector<Entry>> Results;
  std::vector<std::string> Paths;  // every path searched, in order

  int FindFirstEntry(std::string_view path, std::uint16_t, SearchRecord& record) override {
    Paths.emplace_back(path);
    auto found = Results.find(std::string(path));
    current_ = found == Results.end() ? nullptr : &found->second;
    next_ = 0;
    return FindNextEntry(record);
  }
  int FindNextEntry(SearchRecord& record) override {
    if (current_ == nullptr || next_ >= current_->size()) return find_status::kNoMoreFiles;
    const Entry& entry = (*current_)[next_++];
    record.Attribute = entry.Attribute;
    record.NameLength = static_cast<std::uint16_t>(entry.Name.size());
    entry.Name.copy(record.Name, entry.Name.size());
    return find_status::kFound;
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
    state.Devices.TimeOfDay = &console.clock();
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
    while ((got = pread(fd, buffer, sizeof buffer, at)) > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
      at += got;
    }
    return text;
  }

  // Stores names as collected names 1..n.
  void SetNames(const std::vector<std::string>& names) {
    state.Grid.EntryCount = 0;
    for (const std::string& name : names) state.Grid.Names.Store(++state.Grid.EntryCount, {}, name);
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (std::int16_t k = 1; k <= state.Grid.EntryCount; ++k)
      names.emplace_back(state.Grid.Names[k].Name());
    return names;
  }

  MemoryConsole console;
  FakeSearch search;
  FaultyListFileOperations list_files;  // outlives the state, which may hold a list to send
  PickerState state;
  std::FILE* stdout_file = nullptr;
  std::FILE* stderr_file = nullptr;
};
