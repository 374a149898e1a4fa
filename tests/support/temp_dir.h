#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/numbered_names.h"

// The names in a directory, "." and ".." left out, sorted.
inline std::vector<std::string> SortedEntries(const std::string& path) {
  std::vector<std::string> names;
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(path, failed))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh directory under /tmp that goes away with everything in it. Its path has no symbolic
// link in it, so it reads the same as a child's getcwd().
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/skimbler-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      // Going on would write the test's files under "/".
      std::perror("mkdtemp");
      std::abort();
    }
    std::error_code failed;
    path = std::filesystem::canonical(pattern, failed).string();
    if (failed) path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Writes a file of that name and returns its full path.
  std::string File(std::string_view name, std::string_view content = {}) const {
    std::string full = At(name);
    std::ofstream(full, std::ios::binary) << content;
    return full;
  }
  // Empty files NumberedName(1) ... NumberedName(count).
  void Numbered(int count) const {
    for (int i = 1; i <= count; ++i) File(NumberedName(i));
  }
  // A FIFO of that name; false if it could not be made.
  bool Fifo(std::string_view name) const { return mkfifo(At(name).c_str(), 0644) == 0; }
  std::string Read(std::string_view name) const {
    std::ifstream in(At(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool Exists(std::string_view name) const {
    struct stat status {};
    return lstat(At(name).c_str(), &status) == 0;
  }
  std::string At(std::string_view name) const { return path + "/" + std::string(name); }
  std::vector<std::string> Entries() const { return SortedEntries(path); }

  std::string path;
};
