// voidsnip run again and again while another process renames an empty file and then a file
// that holds data over the name, as an editor's save or a log rotation does: whenever those
// renames land, no file that holds data is ever erased.
#include <fcntl.h>
#include <grp.h>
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
#include <functional>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/system_features.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unique_fd.h"

#if SKIMBLER_TESTS_HAVE_RENAME_EXCHANGE
#include <linux/fs.h>
#include <sys/syscall.h>
#endif
#if SKIMBLER_TESTS_HAVE_INOTIFY
#include <sys/inotify.h>
#endif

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

// renameat2 with flags, through the system call itself (not every C library wraps it). ENOSYS
// where the system has none; EINVAL where the file system has not that flag.
int RenameAt2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
#if SKIMBLER_TESTS_HAVE_RENAME_EXCHANGE
  return syscall(SYS_renameat2, from_dir, from, to_dir, to, flags) == 0 ? 0 : errno;
#else
  (void)from_dir, (void)from, (void)to_dir, (void)to, (void)flags;
  return ENOSYS;
#endif
}

#if SKIMBLER_TESTS_HAVE_RENAME_EXCHANGE
constexpr unsigned kExchange = RENAME_EXCHANGE;
constexpr unsigned kNoReplace = RENAME_NOREPLACE;
#else
constexpr unsigned kExchange = 2;
constexpr unsigned kNoReplace = 1;
#endif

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
      int error = RenameAt2(dir_fd_, kNew, dir_fd_, kTarget, kExchange);
      exchanged = error == 0;
      if (exchanged) return 0;
      if (error != ENOENT) return error;
      error = RenameAt2(dir_fd_, kNew, dir_fd_, kTarget, kNoReplace);
      if (error == 0) return 0;
      if (error != EEXIST) return error;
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

// Another program, in a child process: body runs until the stop descriptor reads end of file
// and gives its report. Killed if the test ends before Finish.
class OtherProcess {
 public:
  // body gets the stop descriptor and a descriptor to close once it is ready.
  using Body = std::function<std::string(int stop_fd, UniqueFd& ready)>;

  explicit OtherProcess(const Body& body) {
    Pipe stop = MakePipe();
    Pipe report = MakePipe();
    Pipe ready = MakePipe();
    pid_ = fork();
    if (pid_ == 0) {
      stop.write.Reset();
      report.read.Reset();
      ready.read.Reset();
      std::string text = body(stop.read.get(), ready.write);
      _exit(write(report.write.get(), text.data(), text.size()) > 0 ? 0 : 1);
    }
    stop_ = std::move(stop.write);
    report_ = std::move(report.read);
    ready_ = std::move(ready.read);
  }
  ~OtherProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  bool Started() const { return pid_ > 0; }

  // Returns once the body is ready, or has ended.
  void WaitReady() {
    char byte = 0;
    while (read(ready_.get(), &byte, 1) < 0 && errno == EINTR) {
    }
  }

  // Stops the body and gives its report; empty where it failed.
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
  UniqueFd ready_;
};

// The renamer in its child process.
std::string RunRenamer(const std::string& dir, int stop_fd) {
  UniqueFd dir_fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  Renamer renamer(dir_fd.get(), stop_fd);
  int error = dir_fd.get() < 0 ? errno : renamer.Run();
  return error ? "error " + std::to_string(error) + "\n" : renamer.Report();
}

// Whether this system and file system trade two names' places, which the renamer needs.
bool ExchangesNames(const TempDir& dir) {
  dir.File("a");
  dir.File("b");
  int error = RenameAt2(AT_FDCWD, dir.At("a").c_str(), AT_FDCWD, dir.At("b").c_str(), kExchange);
  std::remove(dir.At("a").c_str());
  std::remove(dir.At("b").c_str());
  return error == 0;
}

bool IsPrivateDirectory(const std::string& name) {
  return name.rfind(".voidsnip-", 0) == 0;
}

// Each name in dir and in the private directories left in it, as paths from dir.
std::vector<std::string> NamesLeft(const TempDir& dir) {
  std::vector<std::string> names;
  for (const std::string& name : dir.Entries()) {
    names.push_back(name);
    if (!IsPrivateDirectory(name)) continue;
    for (const std::string& inside : SortedEntries(dir.At(name)))
      names.push_back(name + "/" + inside);
  }
  return names;
}

// The private name of a run that ended with the file left aside, from its report; empty
// where the report is not that.
std::string KeptAside(const ProcessResult& r, const std::string& target) {
  static const std::regex kPrivateName("\\.voidsnip-[A-Za-z0-9]{6}/file");
  const std::string head =
      "voidsnip: runtime error " + std::to_string(EEXIST) + ": the file stays as ";
  const std::string tail = ": moving it back to " + target + ": " + std::strerror(EEXIST) + "\n";
  if (r.status != EEXIST || r.err.size() < head.size() + tail.size()) return "";
  if (r.err.compare(0, head.size(), head) != 0) return "";
  if (r.err.compare(r.err.size() - tail.size(), tail.size(), tail) != 0) return "";
  std::string name = r.err.substr(head.size(), r.err.size() - head.size() - tail.size());
  return std::regex_match(name, kPrivateName) ? name : "";
}

// Every private directory left holds a file that a report named; no other is left.
void ExpectOnlyReportedPrivateDirectories(const TempDir& dir,
                                          const std::vector<std::string>& kept_aside) {
  std::set<std::string> reported;
  for (const std::string& name : kept_aside) reported.insert(name.substr(0, name.find('/')));
  for (const std::string& name : dir.Entries())
    if (IsPrivateDirectory(name)) {
      EXPECT_EQ(reported.count(name), 1u) << name << " left";
    }
}

TEST(VoidsnipRace, RenamesOverTheNameNeverGetDataErased) {
  TempDir dir;
  if (!ExchangesNames(dir))
    GTEST_SKIP() << "the system or the file system of /tmp can't exchange two names "
                    "(renameat2 with RENAME_EXCHANGE)";
  dir.File(kTarget);
  ProcessOptions options;
  options.cwd = dir.path;
  std::vector<std::string> kept_aside;
  OtherProcess renamer([&dir](int stop_fd, UniqueFd&) { return RunRenamer(dir.path, stop_fd); });
  ASSERT_TRUE(renamer.Started());

  for (int run = 0; run < kRuns; ++run) {
    ProcessResult r = RunProcess({VOIDSNIP_PATH, kTarget}, options);
    std::string kept = KeptAside(r, kTarget);
    if (!kept.empty())
      kept_aside.push_back(kept);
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
  for (const std::string& name : NamesLeft(dir)) unseen.erase(DataId(dir_fd.get(), name.c_str()));
  for (const std::string& name : kept_aside) EXPECT_TRUE(dir.Exists(name)) << name;
  ExpectOnlyReportedPrivateDirectories(dir, kept_aside);
  EXPECT_EQ(unseen.size(), 0u) << "files that held data were erased";
  std::cout << kRuns << " runs, " << rounds << " rounds of renames, the name missing in "
            << target_missing << ", " << kept_aside.size() << " left aside\n";
}

constexpr int kWatchedRuns = 1000;
// The user and group that the watcher runs as: no one's.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// Another user's program that watches the directory and, for each private name or directory
// that appears, puts a data file of its own in the private name's place at once: renamed
// over a private name, renamed into a private directory, or, where the directory is closed
// to it, in a directory of its own that takes the private directory's place. Each data file
// it placed must be found again: whatever voidsnip erased was its own.
class Watcher {
 public:
  Watcher(int dir_fd, int stop_fd) : dir_fd_(dir_fd), stop_fd_(stop_fd) {}

  // Watches until the stop descriptor reads end of file; 0, or the errno that stopped it.
  int Run(UniqueFd& ready) {
#if SKIMBLER_TESTS_HAVE_INOTIFY
    UniqueFd watch(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (watch.get() < 0) return errno;
    if (inotify_add_watch(watch.get(), ".", IN_CREATE | IN_MOVED_TO) < 0) return errno;
    if (int error = MakeData(kNew)) return error;
    ready.Reset();
    for (;;) {
      pollfd waits[2] = {{watch.get(), POLLIN, 0}, {stop_fd_, POLLIN, 0}};
      if (poll(waits, 2, -1) < 0 && errno != EINTR) return errno;
      if (int error = ReadEvents(watch.get())) return error;
      if ((waits[1].revents & (POLLIN | POLLHUP)) != 0) return 0;
    }
#else
    (void)ready;
    (void)stop_fd_;
    return ENOSYS;
#endif
  }

  // "ATTEMPTS REFUSED" and the numbers of the data files placed, for the test.
  std::string Report() const {
    std::string report = std::to_string(attempts_) + " " + std::to_string(refused_);
    for (unsigned id : placed_) report += " " + std::to_string(id);
    return report + "\n";
  }

 private:
#if SKIMBLER_TESTS_HAVE_INOTIFY
  int ReadEvents(int watch) {
    alignas(inotify_event) char buffer[16384];
    for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        at += sizeof(inotify_event) + event->len;
        std::string name = event->len > 0 ? event->name : "";
        if (name.rfind(".voidsnip-", 0) != 0 || !attacked_.insert(name).second) continue;
        if (int error = Attack(name, (event->mask & IN_ISDIR) != 0)) return error;
      }
    }
    return errno == EAGAIN || errno == EINTR ? 0 : errno;
  }
#endif

  int Attack(const std::string& name, bool directory) {
    ++attempts_;
    if (!directory) return SwapWithData(name);
    int error = PlaceData(name + "/file");
    if (error != EACCES) return error == ENOENT ? 0 : error;
    ++refused_;
    return TakeDirectoryPlace(name);
  }

  // The data file made ready beforehand traded for what is at place, again and again while
  // place is there, so that whenever voidsnip looks and removes, either may be there. Where
  // names can't be traded, it is renamed there once.
  int SwapWithData(const std::string& place) {
    unsigned id = next_id_ - 1;
    int error = 0;
    for (int swaps = 0; swaps < kMostSwaps && error == 0; ++swaps)
      error = RenameAt2(dir_fd_, kNew, dir_fd_, place.c_str(), kExchange);
    if (error == ENOSYS || error == EINVAL) return PlaceData(place);
    if (error != 0 && error != ENOENT) return error;
    if (DataId(dir_fd_, kNew) == static_cast<long>(id)) return 0;
    // What came back is voidsnip's; the data file is out there.
    placed_.insert(id);
    std::string stolen = "stolen-" + std::to_string(id);
    if (renameat(dir_fd_, kNew, dir_fd_, stolen.c_str()) != 0 && errno != ENOENT) return errno;
    return MakeData(kNew);
  }

  // The data file made ready beforehand renamed to place, so that nothing delays it, and the
  // next one made; ENOENT or EACCES where the place can't be reached.
  int PlaceData(const std::string& place) {
    if (renameat(dir_fd_, kNew, dir_fd_, place.c_str()) != 0) return errno;
    placed_.insert(next_id_ - 1);
    return MakeData(kNew);
  }

  // The private directory renamed away and one of the watcher's own in its place, with a data
  // file as the file that voidsnip put there.
  int TakeDirectoryPlace(const std::string& name) {
    std::string gone = "gone-" + std::to_string(next_id_);
    if (renameat(dir_fd_, name.c_str(), dir_fd_, gone.c_str()) != 0) return 0;
    if (mkdirat(dir_fd_, name.c_str(), 0777) != 0) return errno;
    // voidsnip's removal of its directory by name may take this one while it is empty.
    if (int error = MakeData(name + "/file")) return error == ENOENT ? 0 : error;
    placed_.insert(next_id_ - 1);
    return 0;
  }

  int MakeData(const std::string& name) {
    UniqueFd fd(openat(dir_fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.get() < 0) return errno;
    std::string text = DataText(next_id_);
    if (write(fd.get(), text.data(), text.size()) != kDataSize) return errno ? errno : EIO;
    ++next_id_;
    return 0;
  }

  static constexpr int kMostSwaps = 20000;

  int dir_fd_;
  int stop_fd_;
  long attempts_ = 0;
  long refused_ = 0;
  unsigned next_id_ = 0;
  std::set<unsigned> placed_;
  std::set<std::string> attacked_;
};

// The watcher in its child process, as nobody.
std::string RunWatcher(const std::string& dir, int stop_fd, UniqueFd& ready) {
  if (setgroups(0, nullptr) != 0 || setgid(kNoGroup) != 0 || setuid(kNobody) != 0)
    return "error " + std::to_string(errno) + "\n";
  UniqueFd dir_fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir_fd.get() < 0 || fchdir(dir_fd.get()) != 0) return "error " + std::to_string(errno) + "\n";
  Watcher watcher(dir_fd.get(), stop_fd);
  int error = watcher.Run(ready);
  return error ? "error " + std::to_string(error) + "\n" : watcher.Report();
}

// Each name under dir, one level into every directory, as paths from dir.
std::vector<std::string> NamesTwoDeep(const TempDir& dir) {
  std::vector<std::string> names;
  for (const std::string& name : dir.Entries()) {
    names.push_back(name);
    for (const std::string& inside : SortedEntries(dir.At(name)))
      names.push_back(name + "/" + inside);
  }
  return names;
}

// Leaves an empty file as the target, putting aside whatever else is there.
void MakeEmptyTarget(const TempDir& dir, int run) {
  struct stat status {};
  bool there = lstat(dir.At(kTarget).c_str(), &status) == 0;
  if (there && S_ISREG(status.st_mode) && status.st_size == 0) return;
  if (there) std::rename(dir.At(kTarget).c_str(), dir.At("kept-" + std::to_string(run)).c_str());
  dir.File(kTarget);
}

// The private directory is closed to other users: one who watches the directory and puts a
// data file in the private name's place the moment it appears gets nothing of its own erased.
TEST(VoidsnipRace, AnotherUserWatchingTheDirectoryGetsNoDataErased) {
  if (!SKIMBLER_TESTS_HAVE_INOTIFY) GTEST_SKIP() << "this system has no inotify to watch with";
  if (geteuid() != 0) GTEST_SKIP() << "only root can start the watcher as another user";
  TempDir dir;
  ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
  OtherProcess watcher(
      [&dir](int stop_fd, UniqueFd& ready) { return RunWatcher(dir.path, stop_fd, ready); });
  ASSERT_TRUE(watcher.Started());
  watcher.WaitReady();
  ProcessOptions options;
  options.cwd = dir.path;
  int reports = 0;
  for (int run = 0; run < kWatchedRuns; ++run) {
    MakeEmptyTarget(dir, run);
    ProcessResult r = RunProcess({VOIDSNIP_PATH, kTarget}, options);
    // A private directory taken over ends the run with its report; nothing else may.
    if (r.status == 0 && r.err.empty()) continue;
    ++reports;
    EXPECT_EQ(r.err.rfind("voidsnip: runtime error " + std::to_string(r.status) + ": ", 0), 0u)
        << "run " << run << ": " << r.status << " " << r.err;
  }

  std::string text = watcher.Finish();
  std::istringstream report(text);
  long attempts = 0;
  long refused = 0;
  ASSERT_TRUE(report >> attempts >> refused) << "the watcher failed: " << text;
  std::set<long> placed;
  for (long id; report >> id;) placed.insert(id);
  EXPECT_GT(attempts, 0) << "the watcher saw no private name";
  UniqueFd dir_fd(open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::set<long> lost = placed;
  for (const std::string& name : NamesTwoDeep(dir)) lost.erase(DataId(dir_fd.get(), name.c_str()));
  EXPECT_EQ(lost.size(), 0u) << lost.size() << " files that held data were erased";
  std::cout << kWatchedRuns << " runs, " << attempts << " private names attacked, " << refused
            << " refused, " << placed.size() << " data files placed, " << reports
            << " runs ended with a report\n";
}

}  // namespace
