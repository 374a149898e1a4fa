// voidsnip as a plain process: its usage text, its exit status and what it leaves on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/facilities.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unique_fd.h"

namespace {

namespace fs = std::filesystem;

// The same four lines with CR LF ends, expected where standard output is a regular file or
// SKIMBLER_LINE_END asks for crlf. It must differ from the LF form in the line ends alone, as the
// tests compare whole strings.
const char kUsage[] =
    "VOIDSNIP - Zap (erase) a Zero Length File\r\n"
    "  voidsnip filename\r\n"
    "    where filename is the file to erase if the file is 0 length\r\n"
    " \r\n";
// As a pipe gets it.
const char kUsageLf[] =
    "VOIDSNIP - Zap (erase) a Zero Length File\n"
    "  voidsnip filename\n"
    "    where filename is the file to erase if the file is 0 length\n"
    " \n";

// What Make can put on disk under an entry's name. Only a regular file of size zero that may be
// written is expected to go; the other kinds are there to be spared.
enum class Kind { kEmpty, kOneByte, kReadOnlyEmpty, kDirectory, kFifo, kLinkToEmpty };

struct Entry {
  std::string name;
  Kind kind;
};

using Listing = std::map<std::string, std::string>;

// Creates the file with exactly that mode, umask aside.
void WriteFile(const std::string& at, const std::string& content, mode_t mode) {
  // O_EXCL turns a name made twice into a failure instead of reusing the file. The mode binds
  // later opens only, so even a 0444 file can be created through a descriptor open for writing.
  int fd = open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  // A fatal assertion returns from this helper only, and needs it to return void; the calling test
  // goes on with its next statement.
  ASSERT_GE(fd, 0) << at << ": " << std::strerror(errno);
  ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  close(fd);
  // The mode given to open is cut by the umask, that given to chmod is not: under umask 022 a file
  // asked for with 0002 starts as 0000 and becomes 0002 here.
  ASSERT_EQ(chmod(at.c_str(), mode), 0);
}

void Make(const TempDir& dir, const Entry& entry) {
  std::string at = dir.At(entry.name);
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
      // This kind leaves two entries, the link and "target", and both show up in the listing. The
      // link text is relative, so it resolves inside the temporary directory whatever the working
      // directory is.
      WriteFile(dir.At("target"), "", 0644);
      ASSERT_EQ(symlink("target", at.c_str()), 0);
      break;
  }
}

// Each entry's name with its type and its size or link text.
Listing List(const TempDir& dir) {
  Listing listing;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path)) {
    std::string& what = listing[entry.path().filename().string()];
    // symlink_status does not follow links, so a link to an empty file is listed as a link and not
    // as a file of 0 bytes.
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

// Runs voidsnip in cwd; stdout_path, when given, takes its standard output.
ProcessResult Voidsnip(std::vector<std::string> args, const std::string& cwd,
                       const std::string& stdout_path = "") {
  // The program's path goes in front of the arguments. The vector is a copy, so the constant case
  // table stays unchanged.
  args.insert(args.begin(), VOIDSNIP_PATH);
  ProcessOptions options;
  options.cwd = cwd;
  options.stdout_path = stdout_path;
  return RunProcess(args, options);
}

// One run of the program: the entries made beforehand, the arguments given, and what must be gone
// afterwards.
struct Case {
  const char* label;
  std::vector<std::string> args;
  std::vector<Entry> made;
  std::set<std::string> erased;  // of the made names; every other entry stays as it was
  // True expects the LF usage text, since output is collected through a pipe; false expects no
  // output at all.
  bool usage;
};

// Every case expects status 0 and an empty error output, also where the name is missing or the
// file is kept. The last one needs a file system that tells "E" from "e"; elsewhere both would
// name the same empty file.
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
  // Erasing a name the listing lacks does nothing, so the names here have to match the made ones
  // exactly.
  for (const std::string& name : erased) listing.erase(name);
  return listing;
}

TEST(VoidsnipProcess, CommandLineCases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // A new directory for each case lets the cases reuse names such as "e" without seeing each
    // other's files.
    TempDir dir;
    for (const Entry& entry : c.made) Make(dir, entry);
    // Taken from the disk rather than from the table, so that the extra "target" of a link case is
    // expected to stay too.
    Listing before = List(dir);

    ProcessResult r = Voidsnip(c.args, dir.path);

    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.usage ? kUsageLf : "");
    EXPECT_EQ(r.err, "");
    // Comparing the whole listing also catches a new file, a changed size or a changed link text,
    // not just a missing name.
    EXPECT_EQ(List(dir), Without(before, c.erased));
  }
}

TEST(VoidsnipProcess, EmptyFileWritableByOthersOnlyIsErasedByRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may open a file its owner may not write";
  TempDir dir;
  // Mode 0002 gives the owner no write bit, so the open succeeds through root's privilege alone.
  // The 0444 file in the table, with no write bit for anyone, has to stay.
  WriteFile(dir.At("e"), "", 0002);
  ProcessResult r = Voidsnip({"e"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(List(dir).empty());
}

// The usage text to a pipe (LF) and to a file (CR LF), unless SKIMBLER_LINE_END sets one end.
TEST(VoidsnipProcess, LineEndOfTheUsageTextFollowsThePlaceAndTheEnvironment) {
  // env_args are operands for env, put before the program: "-u NAME" removes a variable,
  // "NAME=value" sets it.
  struct Setting {
    const char* label;
    std::vector<std::string> env_args;
    const char* piped;
    const char* filed;
  };
  // Only the exact values lf and crlf override the default. "LF" and the empty value give the same
  // pair as an unset variable: LF to the pipe, CR LF to the file.
  const Setting settings[] = {
      {"not set", {"-u", "SKIMBLER_LINE_END"}, kUsageLf, kUsage},
      {"lf", {"SKIMBLER_LINE_END=lf"}, kUsageLf, kUsageLf},
      {"capital LF", {"SKIMBLER_LINE_END=LF"}, kUsageLf, kUsage},
      {"empty", {"SKIMBLER_LINE_END="}, kUsageLf, kUsage},
      {"crlf", {"SKIMBLER_LINE_END=crlf"}, kUsage, kUsage},
  };
  for (const Setting& setting : settings) {
    SCOPED_TRACE(setting.label);
    TempDir dir;
    // Going through env changes the variable for the child alone and leaves the test's own
    // environment as it is. env then becomes the program, so the status is voidsnip's.
    std::vector<std::string> args = {"/usr/bin/env"};
    args.insert(args.end(), setting.env_args.begin(), setting.env_args.end());
    args.push_back(VOIDSNIP_PATH);
    ProcessOptions options;
    options.cwd = dir.path;

    ProcessResult piped = RunProcess(args, options);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, setting.piped);
    EXPECT_EQ(piped.err, "");

    // From here the same command writes to a regular file, the one difference between the two
    // runs.
    options.stdout_path = dir.At("usage.txt");
    ProcessResult filed = RunProcess(args, options);
    EXPECT_EQ(filed.status, 0);
    EXPECT_EQ(dir.Read("usage.txt"), setting.filed);
  }
}

// With the standard streams closed the file opened still gets a number of its own: an empty
// file is erased, one with data kept.
TEST(VoidsnipProcess, ClosedStandardStreamsChangeNothing) {
  TempDir dir;
  WriteFile(dir.At("e"), "", 0644);
  WriteFile(dir.At("full"), "x", 0644);
  for (const char* name : {"e", "full"}) {
    // The shell closes descriptors 0, 1 and 2 and then execs, so voidsnip itself starts without
    // them. The path arrives as $0 and the name as $1, which keeps both out of the script's text.
    ProcessResult r =
        RunProcess({"/bin/sh", "-c", "exec \"$0\" \"$1\" <&- >&- 2>&-", VOIDSNIP_PATH, name},
                   {.cwd = dir.path});
    EXPECT_EQ(r.status, 0) << name;
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"full"});
  EXPECT_EQ(dir.Read("full"), "x");
}

// A standard output closed at the start is no place for the usage text or the version line:
// the write fails as it would without the hold on /dev/null, and the report says so.
TEST(VoidsnipProcess, UsageForAClosedStandardOutputFailsWithBadDescriptor) {
  struct ClosedCase {
    std::vector<std::string> args;
    const char* what;
  };
  const ClosedCase cases[] = {
      {{"--help"}, "writing the usage text"},
      {{"?"}, "writing the usage text"},
      {{}, "writing the usage text"},
      {{"--version"}, "writing the version"},
  };
  for (const ClosedCase& c : cases) {
    // front() on an empty vector is undefined, so the case without arguments needs a label of its
    // own.
    SCOPED_TRACE(c.args.empty() ? "no argument" : c.args.front());
    TempDir dir;
    // "$@" passes each argument on unchanged and expands to nothing when there are none, which
    // gives the case without arguments.
    std::vector<std::string> args = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >&-", VOIDSNIP_PATH};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProcessResult r = RunProcess(args, {.cwd = dir.path});
    // The exit status is the errno value itself, and the same number stands in the report: 9 on
    // Linux.
    EXPECT_EQ(r.status, EBADF);
    EXPECT_EQ(r.err, std::string("voidsnip: runtime error ") + std::to_string(EBADF) + ": " +
                         c.what + ": " + std::strerror(EBADF) + "\n");
    EXPECT_TRUE(dir.Entries().empty());
  }
}

TEST(VoidsnipProcess, FailingUsageWriteGivesTheReportAndItsError) {
  // The macro may skip by returning, so it belongs in the test body, before any work.
  SKIP_UNLESS_FULL_DEVICE();
  TempDir dir;
  ProcessResult r = Voidsnip({"?"}, dir.path, "/dev/full");
  EXPECT_EQ(r.status, ENOSPC);
  EXPECT_EQ(r.err, std::string("voidsnip: runtime error ") + std::to_string(ENOSPC) +
                       ": writing the usage text: " + std::strerror(ENOSPC) + "\n");
}

TEST(VoidsnipProcess, UsageBeyondTheFileSizeLimitIsReportedNotKilled) {
  TempDir dir;
  ProcessOptions options;
  options.cwd = dir.path;
  // With a file size limit of 0 the first byte written raises SIGXFSZ, which kills by default;
  // status EFBIG shows that the program outlived it. The shell can still create usage.txt, as
  // creating writes nothing.
  ProcessResult r = RunProcess(
      {"/bin/sh", "-c", "ulimit -f 0 && exec \"$0\" > usage.txt", VOIDSNIP_PATH}, options);
  EXPECT_EQ(r.status, EFBIG);
  EXPECT_EQ(r.err, std::string("voidsnip: runtime error ") + std::to_string(EFBIG) +
                       ": writing the usage text: " + std::strerror(EFBIG) + "\n");
  EXPECT_EQ(dir.Read("usage.txt"), "");
}

TEST(VoidsnipProcess, UsageIntoAClosedPipeIsReportedNotKilled) {
  // A pipe nobody reads any more; RunProcess puts SIGPIPE back to its default action.
  Pipe pipe = MakePipe();
  ASSERT_GE(pipe.read.get(), 0);
  // The read end must be closed before the run; otherwise the short text would fit in the pipe's
  // buffer and the write would succeed.
  pipe.read.Reset();
  ProcessOptions options;
  // The descriptor is only lent here; the pipe object goes on owning it.
  options.stdout_fd = pipe.write.get();
  ProcessResult r = RunProcess({VOIDSNIP_PATH}, options);
  EXPECT_EQ(r.status, EPIPE);
  EXPECT_EQ(r.err, std::string("voidsnip: runtime error ") + std::to_string(EPIPE) +
                       ": writing the usage text: " + std::strerror(EPIPE) + "\n");
}

}  // namespace
