// voidsnip as a plain process: its usage text, its exit status and what it leaves on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "process_runner.h"

namespace {

namespace fs = std::filesystem;

const char kUsage[] =
    "VOIDSNIP - Zap (erase) a Zero Length File\r\n"
    "  voidsnip filename\r\n"
    "    where filename is the file to erase if the file is 0 length\r\n"
    " \r\n";

enum class Kind { kEmpty, kOneByte, kReadOnlyEmpty, kDirectory, kFifo, kLinkToEmpty };

struct Entry {
  std::string name;
  Kind kind;
};

using Listing = std::map<std::string, std::string>;

// A fresh directory per test, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/voidsnip-process-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string At(const std::string& name) const { return path_ + "/" + name; }

  void Make(const Entry& entry) const {
    std::string at = At(entry.name);
    switch (entry.kind) {
      case Kind::kEmpty:
        WriteFile(at, "", 0644);
        break;
      case Kind::kOneByte:
        WriteFile(at, "x", 0644);
        break;
      case Kind::kReadOnlyEmpty:
        WriteFile(at, "", 0444);
        break;
      case Kind::kDirectory:
        ASSERT_EQ(mkdir(at.c_str(), 0755), 0);
        break;
      case Kind::kFifo:
        ASSERT_EQ(mkfifo(at.c_str(), 0644), 0);
        break;
      case Kind::kLinkToEmpty:
        WriteFile(At("target"), "", 0644);
        ASSERT_EQ(symlink("target", at.c_str()), 0);
        break;
    }
  }

  std::string Read(const std::string& name) const {
    std::ifstream in(At(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Each entry's name with its type and its size or link text.
  Listing List() const {
    Listing listing;
    for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
      std::string& what = listing[entry.path().filename().string()];
      fs::file_status status = entry.symlink_status();
      if (fs::is_symlink(status))
        what = "link to " + fs::read_symlink(entry.path()).string();
      else if (fs::is_regular_file(status))
        what = "file of " + std::to_string(fs::file_size(entry.path())) + " bytes";
      else if (fs::is_directory(status))
        what = "directory";
      else if (fs::is_fifo(status))
        what = "fifo";
      else
        what = "other";
    }
    return listing;
  }

  static void WriteFile(const std::string& at, const std::string& content, mode_t mode) {
    int fd = open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    ASSERT_GE(fd, 0) << at << ": " << std::strerror(errno);
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
    ASSERT_EQ(chmod(at.c_str(), mode), 0);  // umask aside
  }

 private:
  std::string path_;
};

// Runs voidsnip in cwd; stdout_path, when given, takes its standard output.
ProcessResult Voidsnip(std::vector<std::string> args, const std::string& cwd,
                       const std::string& stdout_path = "") {
  args.insert(args.begin(), VOIDSNIP_PATH);
  ProcessOptions options;
  options.cwd = cwd;
  options.stdout_path = stdout_path;
  return RunProcess(args, options);
}

struct Case {
  const char* label;
  std::vector<std::string> args;
  std::vector<Entry> made;
  std::set<std::string> erased;  // of the made names; every other entry stays as it was
  bool usage;
};

const Case kCases[] = {
    {"no argument", {}, {{"e", Kind::kEmpty}}, {}, true},
    {"question mark, a file of that name aside", {"?"}, {{"?", Kind::kEmpty}}, {}, true},
    {"question mark with more arguments", {"?", "e", "f"}, {{"e", Kind::kEmpty}}, {}, true},
    {"dash question mark is a file name", {"-?"}, {{"-?", Kind::kEmpty}}, {"-?"}, false},
    {"two question marks are a file name", {"??"}, {{"??", Kind::kEmpty}}, {"??"}, false},
    {"empty file", {"e"}, {{"e", Kind::kEmpty}}, {"e"}, false},
    {"one-byte file", {"one"}, {{"one", Kind::kOneByte}}, {}, false},
    {"read-only empty file", {"ro"}, {{"ro", Kind::kReadOnlyEmpty}}, {}, false},
    {"directory", {"dir"}, {{"dir", Kind::kDirectory}}, {}, false},
    {"missing name", {"missing"}, {{"e", Kind::kEmpty}}, {}, false},
    {"empty name", {""}, {{"e", Kind::kEmpty}}, {}, false},
    {"only the first of two names",
     {"e", "f"},
     {{"e", Kind::kEmpty}, {"f", Kind::kEmpty}},
     {"e"},
     false},
    {"a missing first name spares the second", {"missing", "e"}, {{"e", Kind::kEmpty}}, {}, false},
    {"symbolic link to an empty file", {"link"}, {{"link", Kind::kLinkToEmpty}}, {}, false},
    {"FIFO", {"fifo"}, {{"fifo", Kind::kFifo}}, {}, false},
    {"name used unchanged, blank included",
     {"e "},
     {{"e ", Kind::kEmpty}, {"e", Kind::kEmpty}},
     {"e "},
     false},
    {"name used unchanged, case included", {"E"}, {{"e", Kind::kEmpty}}, {}, false},
};

// What the directory should hold afterwards: everything made, less the erased entries.
Listing Without(Listing listing, const std::set<std::string>& erased) {
  for (const std::string& name : erased) listing.erase(name);
  return listing;
}

TEST(VoidsnipProcess, CommandLineCases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    ScratchDir dir;
    for (const Entry& entry : c.made) dir.Make(entry);
    Listing before = dir.List();

    ProcessResult r = Voidsnip(c.args, dir.path());

    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.usage ? kUsage : "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.List(), Without(before, c.erased));
  }
}

TEST(VoidsnipProcess, EmptyFileWritableByOthersOnlyIsErasedByRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may open a file its owner may not write";
  ScratchDir dir;
  ScratchDir::WriteFile(dir.At("e"), "", 0002);
  ProcessResult r = Voidsnip({"e"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(dir.List().empty());
}

// The usage text to a pipe and to a file, with SKIMBLER_LINE_END as env sets it.
TEST(VoidsnipProcess, LineEndOfTheUsageTextFollowsTheEnvironment) {
  struct Setting {
    const char* label;
    std::vector<std::string> env_args;
    const char* usage;
  };
  const char kUsageLf[] =
      "VOIDSNIP - Zap (erase) a Zero Length File\n"
      "  voidsnip filename\n"
      "    where filename is the file to erase if the file is 0 length\n"
      " \n";
  const Setting settings[] = {
      {"not set", {"-u", "SKIMBLER_LINE_END"}, kUsage}, {"lf", {"SKIMBLER_LINE_END=lf"}, kUsageLf},
      {"capital LF", {"SKIMBLER_LINE_END=LF"}, kUsage}, {"empty", {"SKIMBLER_LINE_END="}, kUsage},
      {"crlf", {"SKIMBLER_LINE_END=crlf"}, kUsage},
  };
  for (const Setting& setting : settings) {
    SCOPED_TRACE(setting.label);
    ScratchDir dir;
    std::vector<std::string> args = {"/usr/bin/env"};
    args.insert(args.end(), setting.env_args.begin(), setting.env_args.end());
    args.push_back(VOIDSNIP_PATH);
    ProcessOptions options;
    options.cwd = dir.path();

    ProcessResult piped = RunProcess(args, options);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, setting.usage);
    EXPECT_EQ(piped.err, "");

    options.stdout_path = dir.At("usage.txt");
    ProcessResult filed = RunProcess(args, options);
    EXPECT_EQ(filed.status, 0);
    EXPECT_EQ(dir.Read("usage.txt"), setting.usage);
  }
}

TEST(VoidsnipProcess, FailingUsageWriteGivesTheReportAndItsError) {
  ScratchDir dir;
  ProcessResult r = Voidsnip({"?"}, dir.path(), "/dev/full");
  EXPECT_EQ(r.status, ENOSPC);
  EXPECT_EQ(r.err, std::string("voidsnip: runtime error ") + std::to_string(ENOSPC) +
                       ": writing the usage text: " + std::strerror(ENOSPC) + "\n");
}

TEST(VoidsnipProcess, UsageBeyondTheFileSizeLimitIsReportedNotKilled) {
  ScratchDir dir;
  ProcessOptions options;
  options.cwd = dir.path();
  ProcessResult r = RunProcess(
      {"/bin/sh", "-c", "ulimit -f 0 && exec \"$0\" > usage.txt", VOIDSNIP_PATH}, options);
  EXPECT_EQ(r.status, EFBIG);
  EXPECT_EQ(r.err, std::string("voidsnip: runtime error ") + std::to_string(EFBIG) +
                       ": writing the usage text: " + std::strerror(EFBIG) + "\n");
  EXPECT_EQ(dir.Read("usage.txt"), "");
}

// Runs voidsnip with no argument, its standard output a pipe nobody reads any more and SIGPIPE
// at its default action. Returns the exit status (128 plus a signal) and sets err.
int UsageIntoClosedPipe(std::string& err) {
  int out[2], errors[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0) return -1;
  close(out[0]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  char program[] = VOIDSNIP_PATH;
  char* argv[] = {program, nullptr};
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, program, &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(out[1]);
  close(errors[1]);
  char buffer[512];
  for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;)
    err.append(buffer, static_cast<std::size_t>(got));
  close(errors[0]);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(VoidsnipProcess, UsageIntoAClosedPipeIsReportedNotKilled) {
  std::string err;
  EXPECT_EQ(UsageIntoClosedPipe(err), EPIPE);
  EXPECT_EQ(err, std::string("voidsnip: runtime error ") + std::to_string(EPIPE) +
                     ": writing the usage text: " + std::strerror(EPIPE) + "\n");
}

}  // namespace
