/*
 * Runs the picker from its arguments through the collected names to the written list and checks
 * what arrives, what is reported and what is left behind. An existing regular file is normally
 * replaced by a new file renamed over it, so a failure on the way keeps the old list. A pipe or a
 * socket gets nothing during WriteList; SendListAfterScreen sends the list later. WriterFixture
 * routes the writer's system calls through its ops member, where a test can make a chosen call
 * fail or raise a signal just before it.
 */
#include "picker/list_file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "base/runtime_error.h"
#include "base/system_features.h"
#include "console/terminal_signals.h"
#include "picker/abandoned_file.h"
#include "picker/command_line.h"
#include "picker/message_routing.h"
#include "picker/name_collection.h"
#include "picker_fixture.h"
#include "tests/support/error_text.h"
#include "tests/support/facilities.h"
#include "tests/support/faulty_list_file_operations.h"

#if SKIMBLER_TESTS_HAVE_TMPFS_MOUNT
#include <sys/mount.h>
#endif

namespace {

// "@" in a case's text stands for the test's directory.
std::string At(std::string text, const std::string& dir) {
  // Replaces until no @ is left, so the directory's own path must not contain one, or the loop
  // would not end.
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, dir);
  return text;
}

// Collects, marks the entries whose number is listed and writes the list.
struct WriterFixture : ::testing::Test, PickerFixture {
  WriterFixture() { state.Devices.ListFiles = &ops; }
  void Collect(const std::vector<std::string_view>& args) {
    ASSERT_EQ(ParseArgs(args), ParseOutcome::Continue);
    BuildNames();
    console.SetTextWindow(1, 1, 78, 25);
    // Report reads row 24, so the writer's line has to start there.
    console.MoveCursor(1, 24);
  }
  void Mark(std::initializer_list<int> entries) {
    // Entries are numbered from 1, in the order of the grid and not of the search results.
    for (int k : entries) state.Grid.Names[static_cast<std::int16_t>(k)].Selected = 1;
  }
  void MarkAll() {
    for (std::int16_t k = 1; k <= state.Grid.SlotCount; ++k) state.Grid.Names[k].Selected = 1;
  }
  std::string Report() {
    std::string row = console.Screen().RowText(24);
    // Cuts the blanks at the end. On an empty row find_last_not_of gives npos, and adding 1 wraps
    // it to 0, so the report is an empty string.
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }
  std::vector<std::string> Entries() const { return dir.Entries(); }
  struct stat Status(const std::string& name) const {
    // Looks at a link itself rather than at its target, which the link test relies on. A name that
    // does not exist gives a status of zeros.
    struct stat status {};
    lstat(dir.At(name).c_str(), &status);
    return status;
  }
  // An old list "out" and a new one of three marked names ready to replace it.
  void ReadyToReplace(const std::string& old_contents = "old\r\n") {
    dir.File("out", old_contents);
    // Assigns instead of appending, so a test may call this again and still get three names.
    search.Results["*.*"] = {{"a"}, {"b"}, {"c"}};
    Collect({dir.At("out")});
    MarkAll();
  }
  TempDir dir;
  FaultyListFileOperations ops;
};

// An @ is replaced in the arguments and in the report, not in the lines or the search paths.
struct WriteCase {
  std::string name;
  std::map<std::string, std::vector<std::string>> found;  // search path -> names
  std::vector<std::string> args;
  std::vector<int> marks;
  std::string written_to;  // "": the standard output
  std::string lines;
  std::string report;
};

class Writes : public WriterFixture, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(Writes, TheMarkedNamesAndTheCount) {
  const WriteCase& c = GetParam();
  for (const auto& [path, names] : c.found)
    for (const std::string& name : names) search.Results[path].push_back({name});
  dir.File("out", "old contents\r\n");
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(At(arg, dir.path));
  // The views point into the strings of args, which must stay alive while Collect parses them.
  Collect(std::vector<std::string_view>(args.begin(), args.end()));
  FileName collected = state.Grid.ListDirectory;
  for (int k : c.marks) Mark({k});
  // Names are shown up to 48 bytes, so where the report cuts a long one depends on the directory's
  // length: 48 less 25 and a slash leaves 22.
  ASSERT_EQ(dir.path.size(), 25u) << "the cases count the temporary directory's 25 bytes";
  WriteList();
  EXPECT_EQ(c.written_to.empty() ? StandardOutput() : dir.Read(c.written_to), c.lines);
  EXPECT_EQ(Report(), At(c.report, dir.path));
  EXPECT_EQ(state.Output.ExitStatus, 0);
  // The writer chooses the names' prefix and leaves the collected grid as it was.
  EXPECT_EQ(state.Grid.ListDirectory.Full, collected.Full);
  EXPECT_EQ(state.Grid.ListDirectory.Shown, collected.Shown);
}

const std::string k60(60, 'L');
// What the screen shows of it: 48 bytes, the directory's 25, "/" and 22 of the 60.
const std::string k60Shown(22, 'L');

// In the first case the grid sorts without regard to case into alpha.txt, Mid.Doc and Zeta.TXT, so
// marks 1 and 3 pick the first and the last. With nothing marked the file is still replaced, by an
// empty one.
INSTANTIATE_TEST_SUITE_P(Cases, Writes,
                         ::testing::Values(WriteCase{"InTableOrderBehindTheMasksDirectory",
                                                     {{"Memos/*.*",
                                                       {"Zeta.TXT", "alpha.txt", "Mid.Doc"}}},
                                                     {"@/sel.lst", "Memos/*.*"},
                                                     {1, 3},
                                                     "sel.lst",
                                                     "Memos/alpha.txt\r\nMemos/Zeta.TXT\r\n",
                                                     "Writing 2 file names to: @/sel.lst"},
                                           WriteCase{"ASingleMasksBackslashesAsSlashes",
                                                     {{"memos\\*.*", {"a.txt", "B c.txt"}}},
                                                     {"@/o.lst", "memos\\*.*"},
                                                     {1, 2},
                                                     "o.lst",
                                                     "memos/a.txt\r\nmemos/B c.txt\r\n",
                                                     "Writing 2 file names to: @/o.lst"},
                                           WriteCase{"EachWithItsOwnMasksDirectory",
                                                     {{"A/*.c", {"One.c"}}, {"b/*.*", {"Two.h"}}},
                                                     {"@/out", "A/*.c", "b/*.*"},
                                                     {1, 2},
                                                     "out",
                                                     "A/One.c\r\nb/Two.h\r\n",
                                                     "Writing 2 file names to: @/out"},
                                           WriteCase{"NothingMarkedLeavesAnEmptyFile",
                                                     {{"*.*", {"a"}}},
                                                     {"@/out"},
                                                     {},
                                                     "out",
                                                     "",
                                                     "Writing 0 file names to: @/out"},
                                           WriteCase{"ALongNameIsCreatedWholeAndShownCut",
                                                     {{"*.*", {"a"}}},
                                                     {"first", "-@/" + k60},
                                                     {1},
                                                     k60,
                                                     "a\r\n",
                                                     "Writing 1 file names to: @/" + k60Shown},
                                           WriteCase{"AnEmptyNameToTheStandardOutput",
                                                     {{"*.*", {"Keep.Case"}}},
                                                     {"-"},
                                                     {1},
                                                     "",
                                                     "Keep.Case\r\n",
                                                     "Writing 1 file names to:"}),
                         [](const auto& row) { return row.param.name; });

TEST_F(WriterFixture, ListInputWritesTheLinesAsReadAndReadsBackTheSame) {
  for (ListForm form : {ListForm::CrLf, ListForm::Lf}) {
    SCOPED_TRACE(static_cast<int>(form));
    PickerFixture f;
    f.state.Devices.NameEnds = form;
    // The input is unsorted and holds an escape sequence and a byte above ASCII. The sequence must
    // come out unchanged, and the name with the high byte sorts last.
    std::string names = "Beta.TXT\r\nalpha\r\n\xc3\x96l.txt\r\nesc\x1b[2J\r\n";
    std::string list = dir.File("in.lst", names);
    std::string out = dir.At("out.lst");
    ASSERT_EQ(f.ParseArgs({out, "-i", list}), ParseOutcome::Continue);
    f.BuildNames();
    for (std::int16_t k = 1; k <= f.state.Grid.SlotCount; ++k) f.state.Grid.Names[k].Selected = 1;
    f.WriteList();
    std::string expected = "alpha\r\nBeta.TXT\r\nesc\x1b[2J\r\n\xc3\x96l.txt\r\n";
    // Dropping the carriage returns turns the CR LF text into what the LF form must write.
    if (form == ListForm::Lf) std::erase(expected, '\r');
    EXPECT_EQ(dir.Read("out.lst"), expected);

    PickerFixture again;
    ASSERT_EQ(again.ParseArgs({"x", "-i", out}), ParseOutcome::Continue);
    again.BuildNames();
    // Reads the written list into a fresh picker; equal names show that neither form's line end
    // stays on a name.
    EXPECT_EQ(again.Names(), f.Names());
  }
}

TEST_F(WriterFixture, MarkedBlankCellsAndEmptyLinesAreNeverWritten) {
  std::string list = dir.File("in.lst", "\r\n" + std::string("b\r\n"));
  Collect({dir.At("out"), "-i", list});
  MarkAll();
  // Marks the slot after the last entry by hand. It must add neither a line nor one to the count.
  state.Grid.Names[static_cast<std::int16_t>(state.Grid.SlotCount + 1)].Selected = 1;
  WriteList();
  EXPECT_EQ(dir.Read("out"), "b\r\n");
  EXPECT_EQ(Report(), "Writing 1 file names to: " + dir.At("out"));
}

TEST_F(WriterFixture, AnOutputNameThatCannotBeCreatedGivesTheMessageAndItsError) {
  struct Case {
    std::string out;
    int error;
  };
  // The third path goes through in.lst as if it were a directory. That file is created in the loop
  // before the write, or the error would be ENOENT.
  for (const Case& c : {Case{dir.At("no/such/dir/out.lst"), ENOENT}, Case{dir.path, EISDIR},
                        Case{dir.At("in.lst/out"), ENOTDIR}}) {
    PickerFixture f;
    dir.File("in.lst", "a\r\n");
    f.search.Results["*.*"] = {{"a"}};
    ASSERT_EQ(f.ParseArgs({c.out}), ParseOutcome::Continue);
    f.BuildNames();
    f.state.Grid.Names[1].Selected = 1;
    f.WriteList();
    // The message shows at most 48 bytes of the name, and the exit status is the error number
    // itself.
    EXPECT_EQ(f.StandardOutput(),
              "\r\nCould not open the output file (" + c.out.substr(0, 48) + "); crashed.\r\n");
    EXPECT_EQ(f.state.Output.ExitStatus, c.error) << c.out;
    EXPECT_EQ(f.console.Transcript(), "");
  }
}

TEST_F(WriterFixture, TheMessageForATerminalWaitsForTheScreenToBeDone) {
  state.Devices.StandardOutputIsTerminal = true;
  search.Results["*.*"] = {{"a"}};
  Collect({dir.At("missing/out.lst")});
  Mark({1});
  WriteList();
  // With a terminal as standard output the message is kept in lines instead of being printed; the
  // empty first line stands for the line break that otherwise opens it.
  EXPECT_EQ(state.Output.LinesForTerminal,
            (std::vector<std::string>{"", "Could not open the output file (" +
                                              dir.At("missing/out.lst") + "); crashed."}));
  EXPECT_EQ(console.Transcript(), "");
  EXPECT_EQ(state.Output.ExitStatus, ENOENT);
}

TEST_F(WriterFixture, LinesForTheTerminalAreShownAsPlainLines) {
  MemoryConsole lines;
  lines.Write("$ skimbler -");
  lines.WriteLineEnd();
  std::vector<std::string> names;
  // Each name carries a sequence that clears a screen. It must go out as part of the name, and no
  // window may be cleared on its account.
  for (int i = 0; i < 40; ++i) names.push_back("name" + std::to_string(i) + "\x1b[2J");
  ShowLinesForTerminal(names, lines);
  std::string expected = "$ skimbler -\n";
  for (const std::string& name : names) expected += name + "\n";
  EXPECT_EQ(lines.Transcript(), expected);  // every line, none lost to the screen's height
  EXPECT_EQ(lines.OperationCounts().ClearWindows, 0);
}

TEST_F(WriterFixture, TheKeyboardIsReleasedBeforeTheOutputIsOpened) {
  int releases_at_open = -1;
  ops.BeforeCall = [&](ListCall call) {
    // Keeps the count at the first open alone: replacing a list opens the old file and then the
    // new one.
    if (call == ListCall::Open && releases_at_open < 0)
      releases_at_open = console.OperationCounts().KeyboardReleases;
  };
  ReadyToReplace();
  WriteList();
  EXPECT_EQ(releases_at_open, 1);
  EXPECT_EQ(dir.Read("out"), "a\r\nb\r\nc\r\n");
}

TEST_F(WriterFixture, AnExistingFileIsReplacedByANewOneWithItsPermissions) {
  ReadyToReplace("a much longer old list\r\n");
  chmod(dir.At("out").c_str(), 0640);
  // The new file is made while the old one still exists, so the two cannot share an inode number.
  ino_t old_inode = Status("out").st_ino;
  int reader = open(dir.At("out").c_str(), O_RDONLY);  // one who reads the old list meanwhile
  WriteList();
  EXPECT_EQ(dir.Read("out"), "a\r\nb\r\nc\r\n");
  EXPECT_NE(Status("out").st_ino, old_inode);
  EXPECT_EQ(Status("out").st_mode & 07777, 0640u);
  EXPECT_EQ(Status("out").st_uid, geteuid());
  char old[64] = {};
  // The descriptor opened before the write still reads the whole old list, 22 characters and CR
  // LF. A rewrite in place would have changed it under the reader.
  EXPECT_EQ(read(reader, old, sizeof old), 24);
  EXPECT_STREQ(old, "a much longer old list\r\n");
  close(reader);
  EXPECT_EQ(Entries(), std::vector<std::string>{"out"});
}

TEST_F(WriterFixture, ANewFileGetsTheModeTheCreationMaskAllows) {
  // mode_t may be 16 bits (macOS, FreeBSD).
  for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
    PickerFixture f;
    f.search.Results["*.*"] = {{"a"}};
    std::string out = dir.At("new" + std::to_string(mask));
    ASSERT_EQ(f.ParseArgs({out}), ParseOutcome::Continue);
    f.BuildNames();
    f.state.Grid.Names[1].Selected = 1;
    // The mask belongs to the whole process, so it is set just around the write and put back
    // before anything else is created.
    mode_t before = umask(mask);
    f.WriteList();
    umask(before);
    EXPECT_EQ(dir.Read("new" + std::to_string(mask)), "a\r\n");
    // For example, mask 022 gives 0644 and mask 077 gives 0600.
    EXPECT_EQ(Status("new" + std::to_string(mask)).st_mode & 07777, 0666 & ~mask) << mask;
  }
}

TEST_F(WriterFixture, ALinkStaysALinkAndTheFileItNamesIsReplaced) {
  mkdir(dir.At("real").c_str(), 0755);
  dir.File("real/list", "old\r\n");
  ASSERT_EQ(symlink("real/list", dir.At("link").c_str()), 0);
  // link2 reaches the list through two links, and dangling names a file that does not exist yet.
  // Renaming over the given name would turn the link into a plain file, so the new list has to
  // take the place of the final target.
  ASSERT_EQ(symlink("link", dir.At("link2").c_str()), 0);
  ASSERT_EQ(symlink("real/none", dir.At("dangling").c_str()), 0);
  for (std::string name : {"link2", "dangling"}) {
    PickerFixture f;
    f.search.Results["*.*"] = {{name}};
    ASSERT_EQ(f.ParseArgs({dir.At(name)}), ParseOutcome::Continue);
    f.BuildNames();
    f.state.Grid.Names[1].Selected = 1;
    f.WriteList();
    EXPECT_TRUE(S_ISLNK(Status(name).st_mode)) << name;
  }
  EXPECT_EQ(dir.Read("real/list"), "link2\r\n");
  EXPECT_EQ(dir.Read("real/none"), "dangling\r\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"dangling", "link", "link2", "real"}));
}

TEST_F(WriterFixture, AFileWithAnotherLinkIsRewrittenInPlace) {
  ReadyToReplace("a much longer old list\r\n");
  // A rename would give the new list to one name and leave the other on the old inode. Here the
  // inode must stay, and the nine new bytes must not be followed by the rest of the longer old
  // list.
  ASSERT_EQ(link(dir.At("out").c_str(), dir.At("other").c_str()), 0);
  ino_t inode = Status("out").st_ino;
  WriteList();
  EXPECT_EQ(dir.Read("out"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(dir.Read("other"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(Status("out").st_ino, inode);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"other", "out"}));
}

TEST_F(WriterFixture, ADirectoryWhereNoFileMayBeCreatedHasTheFileRewrittenInPlace) {
  // These two errors mean that the directory refuses a new file, and they alone lead to a rewrite
  // in place here; the errors in NoNewFile do not.
  for (int error : {EACCES, EPERM}) {
    ReadyToReplace("a much longer old list\r\n");
    ino_t inode = Status("out").st_ino;
    // The first open is of the old file; the second creates the new one.
    ops.FailingCall = ListCall::Open;
    ops.Error = error;
    ops.Passing = 1;
    // ops lives through both rounds, so its count of calls is set back before each.
    ops.Calls = 0;
    WriteList();
    EXPECT_EQ(dir.Read("out"), "a\r\nb\r\nc\r\n") << error;
    EXPECT_EQ(Status("out").st_ino, inode);
    EXPECT_EQ(Entries(), std::vector<std::string>{"out"});
  }
}

// A new file that cannot be made for want of room (or for any reason but a permission) ends
// the run with the open's message: written in place, the old list would be lost for a part.
class NoNewFile : public WriterFixture, public ::testing::WithParamInterface<int> {};

TEST_P(NoNewFile, LeavesTheOldListAsItWasAndEndsWithThatError) {
  ReadyToReplace("a much longer old list\r\n");
  ino_t inode = Status("out").st_ino;
  ops.FailingCall = ListCall::Open;
  ops.Error = GetParam();
  ops.Passing = 1;  // the old file opens; creating the new one fails
  // Enough failures that another try at creating a file cannot succeed and hide the error.
  ops.Failures = 1000;
  // The error is not returned: it has become the message and the exit status checked below.
  EXPECT_EQ(WriteList().Error, 0);
  EXPECT_EQ(dir.Read("out"), "a much longer old list\r\n");
  EXPECT_EQ(Status("out").st_ino, inode);
  EXPECT_EQ(Entries(), std::vector<std::string>{"out"});
  EXPECT_EQ(state.Output.ExitStatus, GetParam());
  EXPECT_EQ(StandardOutput(), "\r\nCould not open the output file (" + dir.At("out") +
                                  "); crashed.\r\n");  // 29 bytes: shown whole
  EXPECT_EQ(Report(), "");
}

INSTANTIATE_TEST_SUITE_P(Errors, NoNewFile,
                         ::testing::Values(ENOSPC, EDQUOT, EROFS, EMLINK, ENAMETOOLONG, EIO),
                         [](const auto& row) { return std::to_string(row.param); });

TEST_F(WriterFixture, ANewFileThatCannotBeMadeIsNotMadeInPlaceEither) {
  search.Results["*.*"] = {{"a"}};
  Collect({dir.At("out")});
  Mark({1});
  // There is no old file, so the first open is the creating one. A second try straight at the
  // output name would succeed and leave a file, which the empty directory rules out.
  ops.FailingCall = ListCall::Open;
  ops.Error = ENOSPC;
  ops.Passing = 0;
  ops.Failures = 1;  // only the first create fails
  WriteList();
  EXPECT_EQ(state.Output.ExitStatus, ENOSPC);
  EXPECT_EQ(Entries(), std::vector<std::string>{});
}

// A tmpfs whose inode table the test fills, mounted for the test alone (root only).
class FullInodeTable : public WriterFixture {
 protected:
  void SetUp() override {
#if SKIMBLER_TESTS_HAVE_TMPFS_MOUNT
    mount_point_ = dir.At("mnt");
    mkdir(mount_point_.c_str(), 0755);
    // Sixteen inodes are soon used up, while the size leaves room for the list, so the failure
    // comes from the inodes and not from the space. A skip here still runs TearDown, hence the
    // mounted_ flag.
    if (mount("tmpfs", mount_point_.c_str(), "tmpfs", 0, "nr_inodes=16,size=256k") != 0)
      GTEST_SKIP() << "tmpfs cannot be mounted here: " << std::strerror(errno);
    mounted_ = true;
#else
    GTEST_SKIP() << "no mount call here to make a tmpfs of the test's own";
#endif
  }
  void TearDown() override {
#if SKIMBLER_TESTS_HAVE_TMPFS_MOUNT
    // Must come before the temporary directory is removed, which happens when the fixture is
    // destroyed. Detaching works even if something on the mount is still open.
    if (mounted_) umount2(mount_point_.c_str(), MNT_DETACH);
#endif
  }
  // Takes every inode left, in a directory of its own.
  void Fill() const {
    std::string fill = mount_point_ + "/fill";
    ASSERT_EQ(mkdir(fill.c_str(), 0755), 0);
    for (int i = 0;; ++i) {
      int fd = open((fill + "/" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0644);
      if (fd < 0) {
        // Running out of inodes is the one accepted end of the loop; any other error fails the
        // test.
        ASSERT_EQ(errno, ENOSPC);
        return;
      }
      // The file stays and keeps its inode; closing it saves the process from running out of
      // descriptors first.
      close(fd);
    }
  }
  std::string mount_point_;
  bool mounted_ = false;
};

TEST_F(FullInodeTable, KeepsTheOldList) {
  std::string old_list = "old list\r\n";
  { std::ofstream(mount_point_ + "/old.lst", std::ios::binary) << old_list; }
  // The old list is made before this call, since afterwards no inode is left for it.
  Fill();
  for (int i = 0; i < 1200; ++i)
    search.Results["*.*"].push_back({"new-" + std::to_string(1000 + i) + std::string(40, 'x')});
  Collect({mount_point_ + "/old.lst"});
  MarkAll();
  // Goes back to the real calls, so the error is the kernel's own and not one set by the test.
  state.Devices.ListFiles = &PosixListFileOperations();
  WriteList();
  EXPECT_EQ(state.Output.ExitStatus, ENOSPC);
  std::ifstream in(mount_point_ + "/old.lst", std::ios::binary);
  std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(now, old_list);
  EXPECT_EQ(SortedEntries(mount_point_), (std::vector<std::string>{"fill", "old.lst"}));
}

TEST_F(WriterFixture, AFileTheUserMayNotWriteIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  // The directory may be written, so a rename would replace even a read-only file. The writer must
  // be stopped by the permission of the file itself.
  ReadyToReplace("keep\r\n");
  chmod(dir.At("out").c_str(), 0444);
  WriteList();
  EXPECT_EQ(dir.Read("out"), "keep\r\n");
  EXPECT_EQ(state.Output.ExitStatus, EACCES);
  EXPECT_EQ(Entries(), std::vector<std::string>{"out"});
}

// Every interrupted call is carried on.
class Interruptions : public WriterFixture, public ::testing::WithParamInterface<ListCall> {};

TEST_P(Interruptions, AreCarriedOn) {
  ReadyToReplace();
  ops.FailingCall = GetParam();
  ops.Error = EINTR;
  // The call is interrupted three times and then works, so one retry is not enough.
  ops.Failures = 3;
  WriteList();
  EXPECT_EQ(dir.Read("out"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(state.Output.ExitStatus, 0);
  EXPECT_EQ(Entries(), std::vector<std::string>{"out"});
  // Shows that the call in question was made at all; without it a case could pass untouched.
  EXPECT_GE(ops.Calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Calls, Interruptions,
                         ::testing::Values(ListCall::Open, ListCall::Write, ListCall::Sync,
                                           ListCall::Rename, ListCall::Close),
                         [](const auto& row) { return ListCallName(row.param); });

// A failure at any step leaves the old list as it was and no other file.
struct FailureCase {
  ListCall call;
  int error;
  ListStep step;
  bool without_old_file = true;  // a new file makes that call too
};

class Failures : public WriterFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Failures, LeaveTheOldListAsItWas) {
  for (bool old_exists : {true, false}) {
    // With no old file there is no status to look at, so that case runs just the first round.
    if (!old_exists && !GetParam().without_old_file) continue;
    SCOPED_TRACE(old_exists);
    PickerFixture f;
    // More than one write's worth: 1,200 names of 100 bytes.
    for (int i = 0; i < 1200; ++i)
      f.search.Results["*.*"].push_back({std::to_string(1000 + i) + std::string(96, 'x')});
    if (old_exists) dir.File("out", "old list\r\n");
    ASSERT_EQ(f.ParseArgs({dir.At("out")}), ParseOutcome::Continue);
    f.BuildNames();
    for (std::int16_t k = 1; k <= f.state.Grid.SlotCount; ++k) f.state.Grid.Names[k].Selected = 1;
    FaultyListFileOperations faulty;
    faulty.FailingCall = GetParam().call;
    faulty.Error = GetParam().error;
    faulty.Passing = GetParam().call == ListCall::Write ? 1 : 0;  // a part has gone out
    faulty.Failures = 1000;
    // Calls the writer below WriteList, because the outcome names the failed step, while WriteList
    // turns it into a message or a returned failure.
    ListWriteOutcome outcome = WriteMarkedNames(f.state.Grid, f.state.Grid.ListDirectory.Full,
                                                f.state.Options.OutputFileName.Full,
                                                ListOutputPlacesOf(f.state.Devices), faulty);
    EXPECT_EQ(outcome.FailedStep, GetParam().step);
    EXPECT_EQ(outcome.Failure.Error, GetParam().error);
    if (old_exists) {
      EXPECT_EQ(dir.Read("out"), "old list\r\n");
      EXPECT_EQ(Entries(), std::vector<std::string>{"out"});
    } else {
      EXPECT_EQ(Entries(), std::vector<std::string>{});
    }
    // Clears the old list away so that the second round starts without one.
    unlink(dir.At("out").c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Failures,
    ::testing::Values(FailureCase{ListCall::Open, EIO, ListStep::Open},
                      FailureCase{ListCall::Write, ENOSPC, ListStep::Write},
                      FailureCase{ListCall::Write, EFBIG, ListStep::Write},
                      FailureCase{ListCall::Sync, EIO, ListStep::Sync},
                      FailureCase{ListCall::FileStatus, EIO, ListStep::Open, false},
                      FailureCase{ListCall::SetPermissions, EPERM, ListStep::Permissions},
                      FailureCase{ListCall::Close, EDQUOT, ListStep::Close},
                      FailureCase{ListCall::Rename, EXDEV, ListStep::Rename}),
    [](const auto& row) {
      return std::string(ListCallName(row.param.call)) + "_" + std::to_string(row.param.error);
    });

TEST_F(WriterFixture, AFailedRenameGivesTheOpenMessageWithItsError) {
  ReadyToReplace("keep\r\n");
  ops.FailingCall = ListCall::Rename;
  ops.Error = EBUSY;
  // A failed rename is told like a failed open, by the message and the exit status, and not by a
  // count on the screen.
  WriteList();
  EXPECT_EQ(StandardOutput(),
            "\r\nCould not open the output file (" + dir.At("out") + "); crashed.\r\n");
  EXPECT_EQ(state.Output.ExitStatus, EBUSY);
  EXPECT_EQ(dir.Read("out"), "keep\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out"});
  EXPECT_EQ(Report(), "");
}

struct ReportCase {
  std::string name;
  ListCall call;
  int error;
  std::string report;
};

class RuntimeReports : public WriterFixture, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(RuntimeReports, EndTheRunWithTheOldListKept) {
  ReadyToReplace("keep\r\n");
  ops.FailingCall = GetParam().call;
  ops.Error = GetParam().error;
  ops.Failures = 1000;
  // Failures between the open and the rename come back to the caller, which ends the run with the
  // report line; no count may have been shown by then.
  SystemFailure failure = WriteList();
  EXPECT_EQ(RuntimeErrorStatus(failure.Error), GetParam().error);
  EXPECT_EQ(RuntimeErrorLine("skimbler", failure),
            "skimbler: runtime error " + GetParam().report + "\n");
  EXPECT_EQ(Report(), "");
  EXPECT_EQ(dir.Read("out"), "keep\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out"});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RuntimeReports,
    ::testing::Values(
        ReportCase{"FullDisk", ListCall::Write, ENOSPC, ErrorText(ENOSPC, "writing the list file")},
        ReportCase{"FileSizeLimit", ListCall::Write, EFBIG,
                   ErrorText(EFBIG, "writing the list file")},
        ReportCase{"Sync", ListCall::Sync, EIO,
                   ErrorText(EIO, "flushing the list file to the disk")},
        ReportCase{"Permissions", ListCall::SetPermissions, EPERM,
                   ErrorText(EPERM, "setting the list file's permissions")},
        ReportCase{"Close", ListCall::Close, EDQUOT, ErrorText(EDQUOT, "closing the list file")}),
    [](const auto& row) { return row.param.name; });

TEST_F(WriterFixture, AListForAStandardOutputClosedAtStartFailsWithBadDescriptor) {
  search.Results["*.*"] = {{"a"}};
  Collect({"-"});
  state.Devices.StandardOutputFd = -1;  // closed at start
  // Both rounds must fail: with nothing marked there is no byte to write that could bring the
  // error to light, yet the closed output still has to be reported.
  for (bool marked : {false, true}) {
    state.Grid.Names[1].Selected = marked ? 1 : 0;
    EXPECT_EQ(RuntimeErrorLine("skimbler", WriteList()),
              RuntimeErrorReport("skimbler", EBADF, "writing the list file") + "\n");
    EXPECT_EQ(Report(), "");
    EXPECT_TRUE(state.Output.LinesForTerminal.empty());
  }
}

TEST_F(WriterFixture, AFullDeviceEndsWithTheRuntimeErrorReport) {
  SKIP_UNLESS_FULL_DEVICE();
  search.Results["*.*"] = {{"a"}};
  // The device opens normally and refuses the write with ENOSPC, so the error comes from the
  // system and not from ops.
  Collect({"/dev/full"});
  Mark({1});
  EXPECT_EQ(RuntimeErrorLine("skimbler", WriteList()),
            RuntimeErrorReport("skimbler", ENOSPC, "writing the list file") + "\n");
  EXPECT_EQ(Report(), "");
}

// The status a shell shows for a death test's child: its exit code, or 128 plus the signal
// that ended it (an ending signal is raised again with its default action).
auto EndsAsAShellShows(int status) {
  return [status](int wait_status) {
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status) == status;
    return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == status;
  };
}

TEST_F(WriterFixture, AnEndingSignalDuringTheWriteLeavesTheOldListAndNoNewFile) {
  ReadyToReplace("keep\r\n");
  // Sent as the new file is about to be written, when there is something to discard. EXPECT_EXIT
  // runs its statement in a child process, so the handler, the hook and the signal do not touch
  // the test itself, which then looks at the files left.
  ops.BeforeCall = [](ListCall call) {
    if (call == ListCall::Write) raise(SIGTERM);
  };
  EXPECT_EXIT(
      {
        // The handler and the discard hook every run has.
        InstallTerminalSignals();
        SetDiscardHook(RemoveAbandonedFile);
        WriteList();
      },
      EndsAsAShellShows(128 + SIGTERM), "");
  EXPECT_EQ(dir.Read("out"), "keep\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out"});
}

// The rename that replaces the list is the commit: a signal before it leaves the old list
// as it was (128 + N); one at it, or after it until the run ends, is held, and the run
// ends as one that replaced the list (0, the report shown).
struct CommitSignalCase {
  std::string name;
  std::optional<ListCall> at;  // the call the signal comes at; none: after the writer
  bool rename_fails;
  int status;
  bool replaced;
};

class CommitSignals : public WriterFixture,
                      public ::testing::WithParamInterface<CommitSignalCase> {};

TEST_P(CommitSignals, TheStatusSaysWhetherTheListWasReplaced) {
  const CommitSignalCase& c = GetParam();
  ReadyToReplace("keep\r\n");
  ops.BeforeCall = [&](ListCall call) {
    // Raised just before the call goes out. In the rename case the signal is therefore already
    // waiting while the list is replaced.
    if (c.at && call == *c.at) raise(SIGTERM);
  };
  if (c.rename_fails) {
    ops.FailingCall = ListCall::Rename;
    ops.Error = EXDEV;
  }
  // Made before the child starts; the child compares its screen with it and exits with 99 when
  // they differ.
  std::string report = "Writing 3 file names to: " + dir.At("out");
  EXPECT_EXIT(
      {
        InstallTerminalSignals();
        SetDiscardHook(RemoveAbandonedFile);
        WriteList();
        if (!c.at) raise(SIGTERM);
        // As the top ends an orderly run; a missing report ends otherwise.
        std::_Exit(Report() == report ? state.Output.ExitStatus : 99);
      },
      EndsAsAShellShows(c.status), "");
  EXPECT_EQ(dir.Read("out"), c.replaced ? "a\r\nb\r\nc\r\n" : "keep\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out"});
}

// The last row shows that holding is not ignoring: once the rename has failed, nothing was
// committed, so the waiting signal ends the run with 143 and the old list stays.
INSTANTIATE_TEST_SUITE_P(
    Moments, CommitSignals,
    ::testing::Values(
        CommitSignalCase{"BeforeTheRename", ListCall::SetPermissions, false, 128 + SIGTERM, false},
        CommitSignalCase{"AtTheRename", ListCall::Rename, false, 0, true},
        CommitSignalCase{"AfterTheRename", std::nullopt, false, 0, true},
        CommitSignalCase{"AtARenameThatFails", ListCall::Rename, true, 128 + SIGTERM, false}),
    [](const auto& row) { return row.param.name; });

TEST_F(WriterFixture, ASignalHeldByTheCommitIsLetInWhereTheWriterGoesOn) {
  ReadyToReplace();
  WriteList();
  // After a rename that worked the signals stay held, since the run must end as one that replaced
  // its list.
  EXPECT_TRUE(ops.Held);
  ops.FailingCall = ListCall::Rename;
  ops.Error = EXDEV;
  ReadyToReplace();
  WriteList();
  EXPECT_FALSE(ops.Held);  // a failed rename lets them in again
}

// A pipe behind a path of its own: what a shell's >(...) gives.
struct Pipe {
  Pipe() {
    int ends[2];
    if (pipe(ends) == 0) {
      read_end = ends[0];
      write_end = ends[1];
      // Lets Waiting return when the pipe is empty; with the write end still open, a blocking read
      // would wait for good.
      fcntl(read_end, F_SETFL, O_NONBLOCK);
    }
  }
  ~Pipe() {
    if (read_end >= 0) close(read_end);
    if (write_end >= 0) close(write_end);
  }
  std::string Waiting() const {
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = read(read_end, buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
    return got;
  }
  std::string Path() const { return "/dev/fd/" + std::to_string(write_end); }
  int read_end = -1;
  int write_end = -1;
};

// Names that reach a pipe are opened as given; the reader gets the list once the screen is
// closed, so that what it prints starts below the final screen.
TEST_F(WriterFixture, APipeGetsTheListAfterTheScreen) {
  // The pipe is reached once by its path and once as the standard output; the outcome must be the
  // same.
  for (bool by_path : {true, false}) {
    SCOPED_TRACE(by_path);
    PickerFixture f;
    Pipe out;
    f.search.Results["*.*"] = {{"a.txt"}, {"b.txt"}};
    if (!by_path) f.state.Devices.StandardOutputFd = out.write_end;
    ASSERT_EQ(f.ParseArgs({by_path ? out.Path() : "-"}), ParseOutcome::Continue);
    f.BuildNames();
    f.state.Grid.Names[1].Selected = f.state.Grid.Names[2].Selected = 1;
    EXPECT_FALSE(f.WriteList());
    // At this point the report is on the screen, but nothing may have reached the reader yet.
    EXPECT_EQ(out.Waiting(), "");
    // Row 1, not Report's row 24: this picker did not go through Collect, which moves the cursor
    // there.
    std::string row = f.console.Screen().RowText(1);
    EXPECT_EQ(row.rfind("Writing 2 file names to: ", 0), 0u) << row;
    EXPECT_FALSE(SendListAfterScreen(f.state.Output));
    EXPECT_EQ(out.Waiting(), "a.txt\nb.txt\n");  // LF: a pipe
    EXPECT_EQ(f.StandardOutput(), "");
    EXPECT_EQ(f.StandardError(), "");
  }
}

TEST_F(WriterFixture, APipeWhoseReaderWentAwayFailsAfterTheScreen) {
  Pipe out;
  search.Results["*.*"] = {{"a.txt"}};
  Collect({out.Path()});
  Mark({1});
  close(out.read_end);
  out.read_end = -1;
  // Without this, writing to a pipe that has no reader would end the test process; with it, the
  // write fails with EPIPE.
  auto before = std::signal(SIGPIPE, SIG_IGN);  // as the program has it
  // Succeeds although the reader is gone, because the list is only sent by the call below.
  EXPECT_FALSE(WriteList());
  EXPECT_EQ(RuntimeErrorLine("skimbler", SendListAfterScreen(state.Output)),
            RuntimeErrorReport("skimbler", EPIPE, "writing the list file") + "\n");
  std::signal(SIGPIPE, before);
  EXPECT_FALSE(SendListAfterScreen(state.Output));  // sent once
}

// A socket reached through a name: connected to where it listens, or written through the
// descriptor the name reaches (a /dev/fd name of a socket can't be opened everywhere).
TEST_F(WriterFixture, ASocketReachedThroughANameGetsTheList) {
  for (bool listening : {true, false}) {
    SCOPED_TRACE(listening);
    PickerFixture f;
    f.search.Results["*.*"] = {{"a.txt"}};
    int ends[2] = {-1, -1};
    std::string name;
    int listener = -1;
    if (listening) {
      name = dir.At("sock");
      listener = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // The address starts as zeros, so the copied name is already ended by one; the name has to
      // be shorter than sun_path.
      std::memcpy(address.sun_path, name.c_str(), name.size());
      ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      // The queue lets the writer connect and send before the test accepts, which it does after
      // the list has gone out.
      ASSERT_EQ(listen(listener, 1), 0);
    } else {
      ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
      name = "/dev/fd/" + std::to_string(ends[1]);
    }
    ASSERT_EQ(f.ParseArgs({name}), ParseOutcome::Continue);
    f.BuildNames();
    f.state.Grid.Names[1].Selected = 1;
    EXPECT_FALSE(f.WriteList());
    EXPECT_EQ(f.StandardOutput(), "");
    EXPECT_FALSE(SendListAfterScreen(f.state.Output));
    int reader = listening ? accept(listener, nullptr, nullptr) : ends[0];
    if (!listening) close(ends[1]);  // the list's descriptor stays the test's own
    char got[64] = {};
    EXPECT_EQ(read(reader, got, sizeof got), 6);
    EXPECT_STREQ(got, "a.txt\n");  // LF: a socket
    close(reader);
    if (listener >= 0) close(listener);
    unlink(name.c_str());
  }
}

// The list's own stream never gets a message: where the list goes into the standard output's
// file, by an empty name or by a path that reaches it, messages go to standard error.
TEST_F(WriterFixture, MessagesGoWhereTheListDoesNot) {
  struct Case {
    std::string output;
    bool select;
    bool to_error;
  };
  std::string out_path = "/dev/fd/" + std::to_string(state.Devices.StandardOutputFd);
  // What counts is whether the list and the messages would share one file. An empty name shares it
  // in select mode, but outside it no list is written; a path that cannot be reached shares
  // nothing.
  std::vector<Case> cases = {Case{"", true, true}, Case{out_path, true, true},
                             Case{dir.At("out.lst"), true, false}, Case{"", false, false},
                             Case{dir.At("missing/out.lst"), true, false}};
  // Where there is a /proc, its names of a descriptor reach the file too.
  if (access("/proc/self/fd", F_OK) == 0)
    cases.push_back(
        Case{"/proc/self/fd/" + std::to_string(state.Devices.StandardOutputFd), true, true});
  for (const Case& c : cases) {
    PickerOptions options;
    options.SelectMode = c.select;
    options.OutputFileName.Full = c.output;
    EXPECT_EQ(MessagesToStandardError(MessageStreamsOf(state.Devices), options), c.to_error)
        << c.output;
  }
  state.Devices.StandardOutputFd = -1;  // closed at start: no name reaches it
  PickerOptions options;
  options.SelectMode = true;
  options.OutputFileName.Full = out_path;
  EXPECT_FALSE(MessagesToStandardError(MessageStreamsOf(state.Devices), options));
}

// A standard output that is a pipe, a FIFO or a socket takes every line as data: messages
// go to standard error whatever the output name, and without one.
TEST_F(WriterFixture, MessagesNeverGoToAStandardOutputThatIsAStream) {
  Pipe out;
  int sockets[2] = {-1, -1};
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  // Twelve combinations for two kinds of stream: unlike the cases above, neither the name nor the
  // mode may change the answer.
  for (int fd : {out.write_end, sockets[1]}) {
    state.Devices.StandardOutputFd = fd;
    for (const std::string& output : {dir.At("out.lst"), dir.At("missing/o"), std::string()}) {
      for (bool select : {true, false}) {
        PickerOptions options;
        options.SelectMode = select;
        options.OutputFileName.Full = output;
        EXPECT_TRUE(MessagesToStandardError(MessageStreamsOf(state.Devices), options))
            << output << select;
      }
    }
  }
  close(sockets[0]);
  close(sockets[1]);
}

// The NUL form ends every name with one NUL and nothing else wherever the list goes (a new
// file, a file replaced whole, a pipe by its name, the standard output's pipe, a socket),
// and a NUL list read back gives the same names, line ends and control bytes among them.
TEST_F(WriterFixture, NulListsEndEveryNameWithANulWhereverTheyGo) {
  using namespace std::string_literals;
  const std::vector<std::string> names = {"a\nb.txt", "c\td.txt", "e\x1b[2Jf.txt", "plain.txt"};
  // The s suffix keeps the length of the literal; a plain C string would end at the first NUL.
  const std::string expected = "a\nb.txt\0c\td.txt\0e\x1b[2Jf.txt\0plain.txt\0"s;
  enum class To { NewFile, OldFile, PipeByName, StandardOutput, Socket };
  for (To to : {To::NewFile, To::OldFile, To::PipeByName, To::StandardOutput, To::Socket}) {
    SCOPED_TRACE(static_cast<int>(to));
    PickerFixture f;
    f.state.Devices.NameEnds = ListForm::Nul;
    f.search.Results["*.*"] = names;
    Pipe out;
    int sockets[2] = {-1, -1};
    std::string output = dir.At("out.lst");
    if (to == To::OldFile) dir.File("out.lst", "old\r\n");
    if (to == To::PipeByName) output = out.Path();
    if (to == To::StandardOutput) output = "-", f.state.Devices.StandardOutputFd = out.write_end;
    if (to == To::Socket) {
      ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
      // Lets the read loop below end once the socket is empty, although its other end is still
      // open.
      fcntl(sockets[0], F_SETFL, O_NONBLOCK);
      output = "/dev/fd/" + std::to_string(sockets[1]);
    }
    ASSERT_EQ(f.ParseArgs({output}), ParseOutcome::Continue);
    f.BuildNames();
    for (std::int16_t k = 1; k <= f.state.Grid.SlotCount; ++k) f.state.Grid.Names[k].Selected = 1;
    EXPECT_FALSE(f.WriteList());
    // Called for every target: the file rounds are already complete by then, while the pipes and
    // the socket get their list here.
    EXPECT_FALSE(SendListAfterScreen(f.state.Output));
    std::string got;
    if (to == To::NewFile || to == To::OldFile) {
      got = dir.Read("out.lst");
      EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.lst"});
    } else if (to == To::Socket) {
      char buffer[256];
      for (ssize_t n; (n = read(sockets[0], buffer, sizeof buffer)) > 0;)
        got.append(buffer, static_cast<std::size_t>(n));
      close(sockets[0]);
      close(sockets[1]);
    } else {
      got = out.Waiting();
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(f.StandardOutput(), "");
    EXPECT_EQ(f.StandardError(), "");
  }
  PickerFixture again;
  again.state.Devices.NameEnds = ListForm::Nul;
  // Reads the file left by the OldFile round, the last one that wrote to out.lst.
  ASSERT_EQ(again.ParseArgs({"x", "-i", dir.At("out.lst")}), ParseOutcome::Continue);
  again.BuildNames();
  std::vector<std::string> read;
  for (std::int16_t k = 1; k <= again.state.Grid.SlotCount; ++k)
    read.emplace_back(again.state.Grid.Names.KeptName(k));
  EXPECT_EQ(read, names);
}

// The looks that route a message and end its line go through the list file operations, so a
// test can fail them: a name that can't be looked at reaches nothing, and a stream that
// can't be looked at gets a file's line end.
TEST_F(WriterFixture, MessageLooksGoThroughTheListFileOperations) {
  PickerOptions options;
  options.SelectMode = true;
  options.OutputFileName.Full = "/dev/fd/" + std::to_string(state.Devices.StandardOutputFd);
  ASSERT_TRUE(MessagesToStandardError(MessageStreamsOf(state.Devices), options));
  // The same options gave true a moment ago, so the failed look alone changes the answer.
  ops.FailingCall = ListCall::ReachedStatus;
  ops.Error = EIO;
  EXPECT_FALSE(MessagesToStandardError(MessageStreamsOf(state.Devices), options));

  Pipe err;
  state.Devices.StandardErrorFd = err.write_end;
  // An empty name needs no look at a path, so the line goes to standard error, whose pipe gives it
  // LF.
  options.OutputFileName.Full = "";
  EXPECT_FALSE(WriteMessageLine(MessageStreamsOf(state.Devices), options, "by place"));
  EXPECT_EQ(err.Waiting(), "by place\n");
  // Now the look at standard error's own descriptor fails, so it is no longer known to be a pipe
  // and the line ends with CR LF.
  ops.FailingCall = ListCall::FileStatus;
  ops.Failures = 100;
  EXPECT_FALSE(WriteMessageLine(MessageStreamsOf(state.Devices), options, "not looked at"));
  EXPECT_EQ(err.Waiting(), "not looked at\r\n");
}

// A terminal that opens: /dev/null stands in for it.
struct OpenableTerminal final : TerminalFiles {
  // Denies that any descriptor is a terminal, so CON cannot be recognized by way of the standard
  // output.
  bool IsTerminal(int) override { return false; }
  int OpenTerminal(int flags, int& fd) override {
    fd = open("/dev/null", flags | O_CLOEXEC);
    return fd < 0 ? errno : 0;
  }
  std::unique_ptr<TerminalHold> HoldTypedListModes(int) override { return nullptr; }
};

TEST_F(WriterFixture, ConIsTheTerminalWhateverTheStandardOutputIs) {
  OpenableTerminal terminal;
  // The names must be kept for the terminal both with a closed standard output and with an open
  // one, which stays empty.
  for (int output_fd : {-1, state.Devices.StandardOutputFd}) {
    SCOPED_TRACE(output_fd);
    PickerFixture f;
    f.state.Devices.Terminal = &terminal;
    f.state.Devices.StandardOutputFd = output_fd;
    f.search.Results["*.*"] = {{"a.txt"}, {"b.txt"}};
    ASSERT_EQ(f.ParseArgs({"CON"}), ParseOutcome::Continue);
    f.BuildNames();
    f.state.Grid.Names[1].Selected = f.state.Grid.Names[2].Selected = 1;
    EXPECT_FALSE(f.WriteList());
    EXPECT_EQ(f.state.Output.LinesForTerminal, (std::vector<std::string>{"a.txt", "b.txt"}));
    if (output_fd >= 0) {
      EXPECT_EQ(f.StandardOutput(), "");
    }
  }
}

TEST_F(WriterFixture, LinesThatDoNotReachTheTerminalEndTheRunWithItsFailure) {
  MemoryConsole lines;
  // Makes the console report this failure, and the same number and text must come back to the
  // caller. The second console shows that lines that do arrive give no failure.
  lines.Fail({EIO, "writing to the terminal"});
  SystemFailure failure = ShowLinesForTerminal({"a.txt"}, lines);
  EXPECT_EQ(failure.Error, EIO);
  EXPECT_EQ(failure.What, "writing to the terminal");
  MemoryConsole working;
  EXPECT_FALSE(ShowLinesForTerminal({"a.txt"}, working));
}

}  // namespace
