// skimbler as a plain process with no terminal: what it prints, its exit status, its files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/process_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/usage_text.h"

namespace {

// The list is taken by value because the program's path is put in front of it; the caller's own
// list stays as it was.
ProcessResult Skimbler(std::vector<std::string> args, const ProcessOptions& options = {}) {
  args.insert(args.begin(), SKIMBLER_PATH);
  return RunProcess(args, options);
}

TEST(SkimblerProcess, UsageTextForHelpInAnyForm) {
  // The last form shows that "-?" asks for help even after an output file name.
  for (std::vector<std::string> args : {std::vector<std::string>{"?"}, {"-?"}, {"out", "-?"}}) {
    ProcessResult r = Skimbler(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kUsageText);  // LF: a pipe
    EXPECT_EQ(r.err, "");
  }
}

// The message, and the error of the open as the status.
struct ListFailureCase {
  std::string name;
  std::string list;  // "@" stands for the test's directory
  int status;
};

class ListFileFailures : public ::testing::TestWithParam<ListFailureCase> {};

TEST_P(ListFileFailures, GiveTheMessageAndTheErrorAsStatus) {
  TempDir dir;
  dir.File("locked.lst", "a\r\n");
  chmod((dir.path + "/locked.lst").c_str(), 0);
  if (GetParam().status == EACCES && geteuid() == 0) GTEST_SKIP() << "root reads it all the same";
  std::string list = GetParam().list;
  list.replace(0, 1, dir.path);
  std::string message = "Could not open the file (" + list + ") Crashed.";
  // A standard output that is a file gets the message, unless the list goes there.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"-?", "-i", list}, std::vector<std::string>{"out", "-i", list}}) {
    TempDir elsewhere;
    ProcessResult r = Skimbler(args, {.stdout_path = elsewhere.At("out.txt")});
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(elsewhere.Read("out.txt"), message + "\r\n");
    EXPECT_EQ(r.err, "");
  }
  // A pipe's reader would take the message as names, whatever the output name.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"-", "-i", list}, std::vector<std::string>{"-?", "-i", list},
        std::vector<std::string>{"out", "-i", list}}) {
    ProcessResult piped = Skimbler(args);
    EXPECT_EQ(piped.status, GetParam().status);
    EXPECT_EQ(piped.out, "");
    EXPECT_EQ(piped.err, message + "\n");
  }
}

// An exit status keeps only 8 bits. These errors are 2, 21, 13 and 20 on Linux, so they come
// through whole.
INSTANTIATE_TEST_SUITE_P(Opens, ListFileFailures,
                         ::testing::Values(ListFailureCase{"Missing", "@/nosuch.lst", ENOENT},
                                           ListFailureCase{"Directory", "@", EISDIR},
                                           ListFailureCase{"Unreadable", "@/locked.lst", EACCES},
                                           ListFailureCase{"InAFile", "@/locked.lst/x", ENOTDIR}),
                         [](const auto& row) { return row.param.name; });

// Standard error is a pipe here: LF unless the environment asks for CR LF.
TEST(SkimblerProcess, MessagesEndWithTheLineEndThePlaceAndTheEnvironmentAsk) {
  for (auto [value, end] : {std::pair<std::string, std::string>{"lf", "\n"},
                            {"LF", "\n"},
                            {"crlf", "\r\n"},
                            {"nul", "\n"},
                            {"", "\n"}}) {
    ProcessResult r =
        Skimbler({"-", "-i", "/nonexistent/x.lst"}, {.env = {"SKIMBLER_LINE_END=" + value}});
    EXPECT_EQ(r.err, "Could not open the file (/nonexistent/x.lst) Crashed." + end) << value;
  }
}

// A NUL list from find -print0: CR, LF and Ctrl-Z are bytes of a name, shown as "?" each,
// and a last name needs no NUL. Without the setting the same bytes are lines.
TEST(SkimblerProcess, ANulListIsSplitAtNulAlone) {
  using namespace std::string_literals;
  std::string list = "one\r\nX\0two\nlines\0z\x1az\0last"s;
  ProcessResult nul = Skimbler({"-i"}, {.stdin_data = list, .env = {"SKIMBLER_LINE_END=nul"}});
  EXPECT_EQ(nul.status, 0);
  EXPECT_EQ(nul.out, "  last\n  one??x\n  two?lines\n  z?z\n");
  ProcessResult lines = Skimbler({"-i"}, {.stdin_data = list});
  EXPECT_EQ(lines.out, "  lines?z\n  one\n  x?two\n");
}

// With NUL lists a directory's names with control bytes are listed, each such byte as "?".
TEST(SkimblerProcess, NulListsShowNamesWithControlBytes) {
  TempDir dir;
  for (const char* name : {"a\nb.txt", "c\td.txt", "e\x1b[2Jf.txt", "plain.txt"}) dir.File(name);
  ProcessResult nul = Skimbler({}, {.cwd = dir.path, .env = {"SKIMBLER_LINE_END=nul"}});
  EXPECT_EQ(nul.out, "  a?b.txt\n  c?d.txt\n  e?[2jf.txt\n  plain.txt\n");
  EXPECT_EQ(Skimbler({}, {.cwd = dir.path}).out, "  plain.txt\n");
}

TEST(SkimblerProcess, ShortListIsPrintedInColumnsOnTheStandardOutput) {
  TempDir dir;
  for (const char* name : {"B.TXT", "a.c", "File10", "file9", ".hidden", "Zed"}) dir.File(name);
  mkdir((dir.path + "/subdir").c_str(), 0755);
  ProcessResult r = Skimbler({}, {.cwd = dir.path});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "  a.c\n  b.txt\n  file10\n  file9\n  zed\n");
  EXPECT_EQ(r.err, "");
}

TEST(SkimblerProcess, ListFileFromStandardInputIsPrintedPlainly) {
  std::string list;
  for (int i = 0; i < 17; ++i) list += "name" + std::to_string(10 + i) + ".txt\r\n";
  ProcessResult r = Skimbler({"-i"}, {.stdin_data = list});
  EXPECT_EQ(r.status, 0);
  // 17 names of 10 characters: 6 columns of 3 rows, 12 apart.
  std::istringstream lines(r.out);
  std::string first;
  std::getline(lines, first);
  // Columns fill downwards, so the first row takes every third name, from 10 to 25. The last
  // column holds only name25 and name26, as 17 is 5 times 3 plus 2.
  EXPECT_EQ(first, "  name10.txt  name13.txt  name16.txt  name19.txt  name22.txt  name25.txt");
}

TEST(SkimblerProcess, TruncationReportWaitsForALineOnStandardInput) {
  std::string list;
  for (int i = 0; i < 1300; ++i) list += "n" + std::to_string(i) + "\r\n";
  TempDir dir;
  dir.File("big.lst", list);
  ProcessResult r = Skimbler({"-i", dir.path + "/big.lst"}, {.stdin_data = "\n"});
  EXPECT_EQ(r.out.substr(0, 120),
            "Too many files were specified by the masks.\n"
            "The list was truncated at 1200 entries.\n"
            "CR to continue\n");
  // 1200 names need the selection screen, and there is no terminal for it.
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("skimbler: runtime error "), std::string::npos);
}

TEST(SkimblerProcess, SelectionWithoutATerminalEndsWithTheReportAndCreatesNothing) {
  TempDir dir;
  dir.File("a.txt");
  ProcessResult r = Skimbler({"out.lst"}, {.cwd = dir.path});
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("skimbler: runtime error " + std::to_string(r.status) + ": ", 0), 0u)
      << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  EXPECT_FALSE(dir.Exists("out.lst"));
}

}  // namespace
