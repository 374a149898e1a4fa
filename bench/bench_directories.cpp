/*
 * Makes the benchmarks' input files on first use and hands back their path on later runs. A
 * directory counts as finished once its .done marker exists, a list once its final name does. Both
 * appear after the content is written, so that an interrupted attempt is made again and not taken
 * for a whole one.
 */
#include "bench/bench_directories.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Reports errno as the failed call left it, so nothing that may change it can come in between.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

void MakeDirectory(const std::string& path) {
  // A directory that is already there will do: an earlier attempt or another size may have made
  // it.
  if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) Fail("mkdir " + path);
}

bool Exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

// The files of an interrupted earlier attempt are simply opened again.
void MakeFiles(const std::string& path, int count) {
  int directory = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) Fail("open " + path);
  for (int index = 0; index < count; ++index) {
    std::string name = BenchFileName(index);
    int fd = openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) Fail("create " + path + "/" + name);
    close(fd);
  }
  close(directory);
}

}  // namespace

std::string BenchFileName(int index) {
  char name[16];
  // Index 42 gives n0000042.dat; seven digits hold the length at twelve bytes up to index
  // 9,999,999.
  std::snprintf(name, sizeof name, "n%07d.dat", index);
  return name;
}

std::string BenchDirectory(int count) {
  std::string root = kBenchRoot;
  std::string path = root + "/" + std::to_string(count);
  std::string done = path + ".done";
  if (Exists(done)) return path;
  MakeDirectory(root);
  MakeDirectory(path);
  std::fprintf(stderr, "bench: making %d empty files in %s (once)\n", count, path.c_str());
  MakeFiles(path, count);
  int marker = open(done.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (marker < 0) Fail("create " + done);
  close(marker);
  return path;
}

std::string BenchList(int lines) {
  std::string root = kBenchRoot;
  std::string path = root + "/list-" + std::to_string(lines) + ".lst";
  if (Exists(path)) return path;
  MakeDirectory(root);
  std::string text;
  for (int index = 0; index < lines; ++index) text += BenchFileName(index) + "\n";
  std::string part = path + ".part";
  int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("create " + part);
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    Fail("write " + part);
  close(fd);
  // The rename gives the list its final name in one step, once the bytes are written.
  if (rename(part.c_str(), path.c_str()) != 0) Fail("rename " + part);
  return path;
}
