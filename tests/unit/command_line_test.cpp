/*
 * Checks how the picker's arguments become a PickerOptions, and how a run answers at once to help,
 * version or a list file it cannot open. ParseArguments is called directly where only the options
 * matter. PickerFixture's ParseArgs goes further, and its ParseOutcome, the state it leaves and
 * the captured console and standard streams are compared. One table of argument rows feeds both
 * paths through ExpectOptions, so a row has to hold for the bare parse and for the run alike. Two
 * smaller tables cover the long options and the failing list files, and single tests take the
 * cases that need a special device, size or line end.
 */
#include "picker/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "base/version.h"
#include "picker_fixture.h"
#include "tests/support/facilities.h"
#include "tests/support/usage_text.h"

namespace {

// One command line and the options it must give. The rows fill the fields by position, so a field
// added or moved here shifts the values in every row.
struct ArgumentCase {
  std::string name;
  std::vector<std::string> args;
  // True in the rows where something names an output or asks for one, a bare "-o" or "-" included;
  // a lone "-i" leaves it false.
  bool select_mode;
  // The name as displayed, possibly cut; output_bound is the whole name. They differ only in the
  // two rows with a 60-character name.
  std::string output_shown;
  std::string output_bound;
  std::vector<std::string> masks;
  bool list_input;
  std::string list_file;
  // True for no mask as well as for one; two masks make it false.
  bool single_mask;
};

// Compares everything a row describes. The list file is a separate parameter because the run test
// swaps "f.lst" for a real path, so c.list_file is not consulted here.
void ExpectOptions(const PickerOptions& options, const ArgumentCase& c,
                   const std::string& list_file) {
  EXPECT_EQ(options.SelectMode, c.select_mode);
  EXPECT_EQ(options.OutputFileName.Shown, c.output_shown);
  EXPECT_EQ(options.OutputFileName.Full, c.output_bound);
  std::vector<std::string> masks;
  // The displayed form is enough here, as the table's masks are all short;
  // LongMaskIsSearchedWholeAndShownCut compares the full text too.
  for (const MaskText& mask : options.MaskList) masks.push_back(mask.Shown);
  EXPECT_EQ(masks, c.masks);
  // With no mask given the list stays empty: a default mask must not show up in it.
  EXPECT_EQ(options.MasksGiven, !c.masks.empty());
  EXPECT_EQ(options.ListInput, c.list_input);
  EXPECT_EQ(options.ListFileName.Full, list_file);
  EXPECT_EQ(options.SingleMask, c.single_mask);
  // No row of the table asks for help, not even the one with "?", which stands second there and so
  // is a mask.
  EXPECT_FALSE(options.HelpWanted);
}

class ArgumentTable : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTable, ParseGivesTheOptionsItDescribes) {
  const ArgumentCase& c = GetParam();
  // The views point into the strings of the test parameter, which outlives the call.
  ExpectOptions(ParseArguments(std::vector<std::string_view>(c.args.begin(), c.args.end())), c,
                c.list_file);
}

TEST_P(ArgumentTable, ParseCommandLineKeepsThemAndShowsNothing) {
  const ArgumentCase& c = GetParam();
  PickerFixture f;
  TempDir dir;
  // The run opens the list file, so the rows with "-i f.lst" need one that exists.
  std::string list = dir.File("f.lst", "a\r\n");
  // A list file named "f.lst" must exist for the run to go on.
  std::vector<std::string_view> args;
  // Only a list file is replaced. In the row "-o -i f.lst" the "-i" is taken as the output name,
  // which makes "f.lst" a mask that must stay as written. Either branch yields a view of a string
  // that lives until the end of the test.
  for (const std::string& arg : c.args)
    args.push_back(arg == "f.lst" && c.list_input ? std::string_view(list) : arg);
  ASSERT_EQ(f.ParseArgs(args), ParseOutcome::Continue);
  // A row with "-i" alone reads a list but names no file, so it still expects the empty name.
  ExpectOptions(f.state.Options, c, c.list_input && c.list_file == "f.lst" ? list : c.list_file);
  EXPECT_EQ(f.StandardOutput(), "");
  EXPECT_EQ(f.console.Transcript(), "");
}

// Longer than either displayed length in the table's last rows. In a later place the dash goes
// first and 48 characters remain; as first argument the result is 47, as if "-" and 47 letters
// were kept and the dash dropped afterwards.
const std::string k60(60, 'n');

// The first argument names the output even if it looks like a mask; later ones are masks unless
// they start with a dash, and a later dash name replaces the output. One dash is dropped each
// time: "--dash" gives "-dash", and a final "-o" with nothing to take drops another, giving
// "dash". The row names become test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentTable,
    ::testing::Values(
        ArgumentCase{"None", {}, false, "", "", {}, false, "", true},
        ArgumentCase{"QuestionMarkSecondIsAMask",
                     {"filename", "?"},
                     true,
                     "filename",
                     "filename",
                     {"?"},
                     false,
                     "",
                     true},
        ArgumentCase{
            "FirstWithItsDash", {"-filename"}, true, "filename", "filename", {}, false, "", true},
        ArgumentCase{"FirstLikeAMask", {"*.*"}, true, "*.*", "*.*", {}, false, "", true},
        ArgumentCase{"TwoMasks",
                     {"filename", "*.*", "c:\\memos\\*.*"},
                     true,
                     "filename",
                     "filename",
                     {"*.*", "c:\\memos\\*.*"},
                     false,
                     "",
                     false},
        ArgumentCase{"LaterDashNameWins",
                     {"f.lst", "*.*", "-filename"},
                     true,
                     "filename",
                     "filename",
                     {"*.*"},
                     false,
                     "",
                     true},
        ArgumentCase{"OutputOptionAlone", {"-o"}, true, "", "", {}, false, "", true},
        ArgumentCase{"OutputOptionDropsTheDash",
                     {"-O", "-filename"},
                     true,
                     "filename",
                     "filename",
                     {},
                     false,
                     "",
                     true},
        ArgumentCase{"OutputOptionTakesTheNext",
                     {"-o", "-i", "f.lst"},
                     true,
                     "i",
                     "i",
                     {"f.lst"},
                     false,
                     "",
                     true},
        ArgumentCase{"ListOptionAlone", {"-i"}, false, "", "", {}, true, "", true},
        ArgumentCase{
            "ListOptionTakesTheNext", {"-I", "f.lst"}, false, "", "", {}, true, "f.lst", true},
        ArgumentCase{"ListWithMasks",
                     {"out", "-i", "f.lst", "*.c", "*.h"},
                     true,
                     "out",
                     "out",
                     {"*.c", "*.h"},
                     true,
                     "f.lst",
                     false},
        ArgumentCase{"DashAloneFirst", {"-"}, true, "", "", {}, false, "", true},
        ArgumentCase{"DashAloneLater", {"a.lst", "-"}, true, "", "", {}, false, "", true},
        ArgumentCase{
            "DoubleDashLater", {"x", "--dash"}, true, "-dash", "-dash", {}, false, "", true},
        ArgumentCase{"OutputOptionLastDropsTheDash",
                     {"x", "--dash", "-o"},
                     true,
                     "dash",
                     "dash",
                     {},
                     false,
                     "",
                     true},
        ArgumentCase{"SecondIsAMask", {"one", "two"}, true, "one", "one", {"two"}, false, "", true},
        ArgumentCase{"LongDashNameLaterShownCut",
                     {"x", "-" + k60},
                     true,
                     std::string(48, 'n'),
                     k60,
                     {},
                     false,
                     "",
                     true},
        ArgumentCase{"LongDashNameFirstShownCutThenDashed",
                     {"-" + k60},
                     true,
                     std::string(47, 'n'),
                     k60,
                     {},
                     false,
                     "",
                     true}),
    [](const auto& row) { return row.param.name; });

// The parse only reads the arguments: a list file that is not there and a help request are
// both just options until the run's first step acts on them.
TEST(CommandLine, ParseOpensNothingAndShowsNothing) {
  PickerOptions options = ParseArguments({"-?", "-i", "/nonexistent/missing.lst"});
  EXPECT_TRUE(options.HelpWanted);
  EXPECT_TRUE(options.ListInput);
  EXPECT_EQ(options.ListFileName.Full, "/nonexistent/missing.lst");
  EXPECT_EQ(options.ListFileName.Shown, "/nonexistent/missing.lst");
  // Neither a help request nor a list file names an output.
  EXPECT_FALSE(options.SelectMode);
}

TEST(CommandLine, LongMaskIsSearchedWholeAndShownCut) {
  PickerFixture f;
  // 4 + 76 = 80 characters, of which the displayed form keeps 48: "dir/" and 44 letters.
  std::string mask = "dir/" + std::string(76, 'm');
  ASSERT_EQ(f.ParseArgs({"out", mask}), ParseOutcome::Continue);
  ASSERT_EQ(f.state.Options.MaskList.size(), 1u);
  EXPECT_EQ(f.state.Options.MaskList[0].Text, mask);
  EXPECT_EQ(f.state.Options.MaskList[0].Shown, mask.substr(0, 48));
}

TEST(CommandLine, KeepsEveryMaskOfALargeExpansion) {
  PickerFixture f;
  std::vector<std::string> storage;
  for (int i = 0; i < 10000; ++i) storage.push_back("file" + std::to_string(i) + ".txt");
  std::vector<std::string_view> args{"out"};
  // The views are taken only after storage is full. Taken while it grew, they could dangle, since
  // a reallocation moves the strings and short ones keep their characters inside the object.
  args.insert(args.end(), storage.begin(), storage.end());
  ASSERT_EQ(f.ParseArgs(args), ParseOutcome::Continue);
  ASSERT_EQ(f.state.Options.MaskList.size(), 10000u);
  EXPECT_EQ(f.state.Options.MaskList[9999].Text, "file9999.txt");
  EXPECT_FALSE(f.state.Options.SingleMask);
}

TEST(CommandLine, HelpShowsTheUsageTextWhereverMinusQuestionStands) {
  // The first element spells out its type so that the braced list has one; the others convert to
  // it. A plain "?" asks for help only as the first argument, "-?" in any place.
  for (std::vector<std::string_view> args :
       {std::vector<std::string_view>{"?"}, {"-?"}, {"out", "*.c", "-?"}, {"?", "-?", "x"}}) {
    // A new fixture for each command line, so that the transcript holds a single usage text.
    PickerFixture f;
    EXPECT_EQ(f.ParseArgs(args), ParseOutcome::EndRun);
    EXPECT_EQ(f.console.Transcript(), kUsageText);
  }
}

// "--help" and "--version" in any position, before and after what would open a file: the
// answer on the standard output, nothing on the console, no list file opened.
struct StandardOptionCase {
  std::string name;
  std::vector<std::string_view> args;
  std::string out;
};

class StandardOptions : public ::testing::TestWithParam<StandardOptionCase> {};

TEST_P(StandardOptions, AnswerOnTheStandardOutputAndEndTheRun) {
  PickerFixture f;
  // With LF asked for, the output can be compared with kUsageText as it stands; otherwise each
  // line would end in CR LF.
  f.state.Devices.TextLineEnds = LineEndSetting::Lf;
  EXPECT_EQ(f.ParseArgs(GetParam().args), ParseOutcome::EndRun);
  EXPECT_EQ(f.StandardOutput(), GetParam().out);
  EXPECT_EQ(f.StandardError(), "");
  EXPECT_EQ(f.console.Transcript(), "");
  EXPECT_EQ(f.state.Output.ExitStatus, 0);
  EXPECT_FALSE(f.state.Output.Failure);
}

// The long options win even where "-i" or "-o" would take the next argument as a name, and a
// missing list file beside them goes unreported. If both are given, the earlier one is answered.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, StandardOptions,
    ::testing::Values(
        StandardOptionCase{"HelpAlone", {"--help"}, kUsageText},
        StandardOptionCase{"HelpAfterAnOutputAndAMask", {"out.lst", "*.c", "--help"}, kUsageText},
        StandardOptionCase{
            "HelpBeforeAMissingListFile", {"--help", "-i", "/nonexistent/x.lst"}, kUsageText},
        StandardOptionCase{"HelpWhereAListFileNameWouldBe", {"-i", "--help"}, kUsageText},
        StandardOptionCase{"HelpWhereAnOutputNameWouldBe", {"-o", "--help"}, kUsageText},
        StandardOptionCase{"VersionAlone", {"--version"}, "skimbler " SKIMBLER_VERSION "\n"},
        StandardOptionCase{"VersionLater",
                           {"-", "-i", "/nonexistent/x.lst", "--version"},
                           "skimbler " SKIMBLER_VERSION "\n"},
        StandardOptionCase{
            "TheFirstOfTheTwoCounts", {"--version", "--help"}, "skimbler " SKIMBLER_VERSION "\n"}),
    [](const auto& row) { return row.param.name; });

// Only the two words themselves: whatever merely looks like them keeps its place in the table.
TEST(CommandLine, LookalikesOfTheLongOptionsNameFiles) {
  // The expected names follow the usual dash rule: "---help" loses one dash and names the file
  // "--help" without turning into the option. "--Version" shows that case matters here, unlike for
  // "-O" and "-I".
  for (auto [args, output] : {std::pair<std::vector<std::string_view>, std::string>{{"-h"}, "h"},
                              {{"./--help"}, "./--help"},
                              {{"out", "-h"}, "h"},
                              {{"out", "--helpme"}, "-helpme"},
                              {{"--Version"}, "-Version"},
                              {{"out", "---help"}, "--help"}}) {
    PickerOptions options = ParseArguments(args);
    EXPECT_EQ(options.Standard, StandardOption::None) << args.back();
    EXPECT_TRUE(options.SelectMode) << args.back();
    EXPECT_EQ(options.OutputFileName.Full, output) << args.back();
  }
}

TEST(CommandLine, AStandardOutputThatTakesNoTextIsAFailure) {
  SKIP_UNLESS_FULL_DEVICE();
  PickerFixture f;
  // Every write to this device fails with ENOSPC, as on a full disk.
  int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  f.state.Devices.StandardOutputFd = full;
  // The outcome is the same as for a help text that was written; only Output.Failure tells the two
  // apart.
  EXPECT_EQ(f.ParseArgs({"--help"}), ParseOutcome::EndRun);
  close(full);
  EXPECT_EQ(f.state.Output.Failure.Error, ENOSPC);
  EXPECT_EQ(f.state.Output.Failure.What, "writing to the standard output");
}

TEST(CommandLine, QuestionMarkAfterTheFirstArgumentIsAMask) {
  PickerFixture f;
  EXPECT_EQ(f.ParseArgs({"filename", "?"}), ParseOutcome::Continue);
  EXPECT_EQ(f.console.Transcript(), "");
}

// The list file that cannot be opened: the message, where it goes, and the open's error.
struct ListFileFailure {
  std::string name;
  std::vector<std::string> args;  // "@" stands for a directory of the test
  std::string shown;
  // The errno value, expected as the run's exit status too.
  int error;
  // Set in the rows where the file list itself goes to the standard output, so the message has to
  // stay out of it.
  bool to_standard_error;
};

class ListFileFailures : public ::testing::TestWithParam<ListFileFailure> {};

TEST_P(ListFileFailures, GiveTheMessageAndTheOpensError) {
  const ListFileFailure& c = GetParam();
  PickerFixture f;
  TempDir dir;
  // A plain file, so that "@/file/x" runs into something that is not a directory and gives
  // ENOTDIR.
  dir.File("file");
  std::vector<std::string> args;
  for (std::string arg : c.args) {
    if (std::size_t at = arg.find('@'); at != std::string::npos) arg.replace(at, 1, dir.path);
    args.push_back(arg);
  }
  EXPECT_EQ(f.ParseArgs(std::vector<std::string_view>(args.begin(), args.end())),
            ParseOutcome::EndRun);
  std::string shown = c.shown;
  // The message quotes the path, so the expected text needs the same replacement as the arguments.
  if (std::size_t at = shown.find('@'); at != std::string::npos) shown.replace(at, 1, dir.path);
  std::string message = "Could not open the file (" + shown + ") Crashed.\r\n";
  EXPECT_EQ(f.StandardOutput(), c.to_standard_error ? "" : message);
  EXPECT_EQ(f.StandardError(), c.to_standard_error ? message : "");
  EXPECT_EQ(f.state.Output.ExitStatus, c.error);
  EXPECT_EQ(f.console.Transcript(), "");  // nor the usage text
}

// 13 + 90 = 103 characters. The message keeps 77 of them, the prefix and 64 letters, a longer cut
// than the 48 of the displayed options.
const std::string k90 = "/nonexistent/" + std::string(90, 'x');

// A list file that cannot be opened comes before a "-?" request: that row expects the message and
// an empty console. A final "-o" counts like "-" here and sends the message to the standard error.
INSTANTIATE_TEST_SUITE_P(
    Opens, ListFileFailures,
    ::testing::Values(ListFileFailure{"Missing",
                                      {"-i", "/nonexistent/missing.lst"},
                                      "/nonexistent/missing.lst",
                                      ENOENT,
                                      false},
                      ListFileFailure{"MissingWithHelpAsked",
                                      {"-?", "-i", "/nonexistent/missing.lst"},
                                      "/nonexistent/missing.lst",
                                      ENOENT,
                                      false},
                      ListFileFailure{"ADirectory", {"out", "-i", "@"}, "@", EISDIR, false},
                      ListFileFailure{"UnderAFile", {"-i", "@/file/x"}, "@/file/x", ENOTDIR, false},
                      ListFileFailure{
                          "NameShownCutTo77", {"-i", k90}, k90.substr(0, 77), ENOENT, false},
                      ListFileFailure{"ListToTheStandardOutput",
                                      {"-", "-i", "/nonexistent/x"},
                                      "/nonexistent/x",
                                      ENOENT,
                                      true},
                      ListFileFailure{"OutputOptionLastLeavesTheStandardOutput",
                                      {"-i", "/nonexistent/x", "-o"},
                                      "/nonexistent/x",
                                      ENOENT,
                                      true}),
    [](const auto& row) { return row.param.name; });

TEST(CommandLine, TheMessageEndsWithTheLineEndAsked) {
  PickerFixture f;
  f.state.Devices.TextLineEnds = LineEndSetting::Lf;
  EXPECT_EQ(f.ParseArgs({"-", "-i", "/nonexistent/x"}), ParseOutcome::EndRun);
  EXPECT_EQ(f.StandardError(), "Could not open the file (/nonexistent/x) Crashed.\n");
}

TEST(CommandLine, AMessageForATerminalGoesThroughTheConsole) {
  PickerFixture f;
  // With the standard error a terminal, the message moves to the console and the stream itself
  // stays empty. The transcript ends lines with LF, so no CR is expected although no line end was
  // set.
  f.state.Devices.StandardErrorIsTerminal = true;
  EXPECT_EQ(f.ParseArgs({"-", "-i", "/nonexistent/\x1b[2J"}), ParseOutcome::EndRun);
  EXPECT_EQ(f.console.Transcript(), "Could not open the file (/nonexistent/\x1b[2J) Crashed.\n");
  EXPECT_EQ(f.StandardError(), "");
}

// The counterpart to ListFileFailures: both end the run, but only a failed open leaves an error
// number as the status.
TEST(CommandLine, AnOrderlyEndKeepsStatusZero) {
  PickerFixture f;
  EXPECT_EQ(f.ParseArgs({"-?"}), ParseOutcome::EndRun);
  EXPECT_EQ(f.state.Output.ExitStatus, 0);
}

}  // namespace
