// voidsnip run again and again while another process renames an empty file and then a file
// that holds data over the name, as an editor's save or a log rotation does: whenever those
// renames land, no file that holds data is ever erased.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unique_fd.h"

namespace {

constexpr int kRuns = 1000;
constexpr char kTarget[] = "target";
constexpr char kNew[] = "new";
// Data file number N holds "d" and N in 8 digits and LF: 10 bytes.
constexpr int kDataSize = 10;

std::string DataText(unsigned id) {
  char text[kDataSize + 1];
  std::snprintf(text, sizeof text, "d%08u\n", id);
  return text;
}

// The number of the data file at name in dir_fd, or -1 where it is not one.
long DataId(int dir_fd, const char* name) {
  UniqueFd fd(openat(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  char text[kDataSize + 1] = {};
  if (fd.get() < 0 || read(fd.get(), text, sizeof text) != kDataSize) return -1;
  unsigned id = 0;
  return std::sscanf(text, "d%8u\n", &id) == 1 ? static_cast<long>(id) : -1;
}

// The renamer's side, in a child process. It never destroys a file itself: the file it puts
// in the target's place trades places with what was there (RENAME_EXCHANGE), so that every
// data file it put in place and never saw come out again is where voidsnip left it, or erased.
class Renamer {
 public:
  Renamer(int dir_fd, int stop_fd) : dir_fd_(dir_fd), stop_fd_(stop_fd) {}

  // Renames until the stop descriptor reads end of file; 0, or the errno that stopped it.
  int Run() {
    do {
      bool data = rounds_ % 2 == 1;
      if (int error = MakeNew(data)) return error;
      bool exchanged = false;
      if (int error = PutNewInPlace(exchanged)) return error;
      if (exchanged) {
        long id = DataId(dir_fd_, kNew);
        if (id >= 0) unseen_.erase(static_cast<unsigned>(id));
        if (unlinkat(dir_fd_, kNew, 0) != 0) return errno;
      } else {
        ++target_missing_;
      }
      ++rounds_;
    } while (!StopAsked());
    return 0;
  }

  // "ROUNDS MISSING" and the numbers of the data files not seen again, for the test.
  std::string Report() const {
    std::string report = std::to_string(rounds_) + " " + std::to_string(target_missing_);
    for (unsigned id : unseen_) report += " " + std::to_string(id);
    return report + "\n";
  }

 private:
  int MakeNew(bool data) {
    UniqueFd fd(openat(dir_fd_, kNew, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.get() < 0) return errno;
    if (!data) return 0;
    std::string text = DataText(next_id_);
    if (write(fd.get(), text.data(), text.size()) != kDataSize) return errno ? errno : EIO;
    unseen_.insert(next_id_++);
    return 0;
  }

  // Where the target is missing (moved aside, or erased), the new file takes the free name.
  int PutNewInPlace(bool& exchanged) {
    for (;;) {
      exchanged = renameat2(dir_fd_, kNew, dir_fd_, kTarget, RENAME_EXCHANGE) == 0;
      if (exchanged) return 0;
      if (errno != ENOENT) return errno;
      if (renameat2(dir_fd_, kNew, dir_fd_, kTarget, RENAME_NOREPLACE) == 0) return 0;
      if (errno != EEXIST) return errno;
    }
  }

  bool StopAsked() const {
    pollfd stop = {stop_fd_, POLLIN, 0};
    return poll(&stop, 1, 0) != 0;
  }

  int dir_fd_;
  int stop_fd_;
  long rounds_ = 0;
  long target_missing_ = 0;
  unsigned next_id_ = 0;
  std::set<unsigned> unseen_;
};

// The renamer's child process: started at once, stopped by Finish, killed if the test ends
// before that.
class RenamerProcess {
 public:
  explicit RenamerProcess(const std::string& dir) {
    Pipe stop = MakePipe();
    Pipe report = MakePipe();
    pid_ = fork();
    if (pid_ == 0) {
      stop.write.Reset();
      report.read.Reset();
      UniqueFd dir_fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      Renamer renamer(dir_fd.get(), stop.read.get());
      int error = dir_fd.get() < 0 ? errno : renamer.Run();
      std::string text = error ? "error " + std::to_string(error) + "\n" : renamer.Report();
      _exit(write(report.write.get(), text.data(), text.size()) > 0 ? 0 : 1);
    }
    stop_ = std::move(stop.write);
    report_ = std::move(report.read);
  }
  ~RenamerProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  RenamerProcess(const RenamerProcess&) = delete;
  RenamerProcess& operator=(const RenamerProcess&) = delete;

  bool Started() const { return pid_ > 0; }

  // Stops the renames and gives the renamer's report; empty where it failed.
  std::string Finish() {
    stop_.Reset();
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(report_.get(), buffer, sizeof buffer)) != 0;) {
      if (got > 0)
        text.append(buffer, static_cast<std::size_t>(got));
      else if (errno != EINTR)
        break;
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "";
  }

 private:
  pid_t pid_ = -1;
  UniqueFd stop_;
  UniqueFd report_;
};

// Whether this file system trades two names' places, which the renamer needs.
bool ExchangesNames(const TempDir& dir) {
  dir.File("a");
  dir.File("b");
  bool exchanged =
      renameat2(AT_FDCWD, dir.At("a").c_str(), AT_FDCWD, dir.At("b").c_str(), RENAME_EXCHANGE) == 0;
  std::remove(dir.At("a").c_str());
  std::remove(dir.At("b").c_str());
  return exchanged;
}

TEST(VoidsnipRace, RenamesOverTheNameNeverGetDataErased) {
  TempDir dir;
  if (!ExchangesNames(dir)) GTEST_SKIP() << "the file system of /tmp can't exchange two names";
  dir.File(kTarget);
  ProcessOptions options;
  options.cwd = dir.path;
  const std::regex stays_aside(
      "voidsnip: runtime error 17: the file stays as (\\.voidsnip-[a-z0-9]{12}): moving it back "
      "to target: File exists\n");
  std::vector<std::string> kept_aside;
  RenamerProcess renamer(dir.path);
  ASSERT_TRUE(renamer.Started());

  for (int run = 0; run < kRuns; ++run) {
    ProcessResult r = RunProcess({VOIDSNIP_PATH, kTarget}, options);
    std::smatch kept;
    if (r.status == EEXIST && std::regex_match(r.err, kept, stays_aside))
      kept_aside.push_back(kept[1]);
    else
      ASSERT_TRUE(r.status == 0 && r.err.empty()) << "run " << run << ": " << r.status << r.err;
  }

  std::istringstream report(renamer.Finish());
  long rounds = 0;
  long target_missing = 0;
  ASSERT_TRUE(report >> rounds >> target_missing) << "the renamer failed";
  std::set<long> unseen;
  for (long id; report >> id;) unseen.insert(id);
  UniqueFd dir_fd(open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (const std::string& name : dir.Entries()) unseen.erase(DataId(dir_fd.get(), name.c_str()));
  for (const std::string& name : kept_aside) EXPECT_TRUE(dir.Exists(name)) << name;
  EXPECT_EQ(unseen.size(), 0u) << "files that held data were erased";
  std::cout << kRuns << " runs, " << rounds << " rounds of renames, the name missing in "
            << target_missing << ", " << kept_aside.size() << " left aside\n";
}

}  // namespace
