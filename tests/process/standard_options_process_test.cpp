// "--help" and "--version" of both programs as plain processes: what they print, where it
// goes, the status, and that every other word of the command line keeps its meaning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/version.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/usage_text.h"

namespace {

const char kVoidsnipUsage[] =
    "VOIDSNIP - Zap (erase) a Zero Length File\n"
    "  voidsnip filename\n"
    "    where filename is the file to erase if the file is 0 length\n"
    " \n";

struct OptionCase {
  std::string name;
  std::string program;
  std::vector<std::string> args;
  std::string out;  // lines ended by LF
};

class StandardOptions : public ::testing::TestWithParam<OptionCase> {};

// Into a regular file: CR LF there, whichever rule by place the line end follows.
TEST_P(StandardOptions, AnswerOnTheStandardOutputWithStatusZero) {
  const OptionCase& c = GetParam();
  TempDir dir;
  dir.File("empty");
  std::vector<std::string> argv{c.program};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  ProcessResult r = RunProcess(argv, {.cwd = dir.path, .stdout_path = dir.At("out.txt")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.Read("out.txt"), WithCrLf(c.out));
  // No list written, nothing erased.
  EXPECT_EQ(SortedEntries(dir.path), (std::vector<std::string>{"empty", "out.txt"}));
}

// The line end the environment asks for holds for these lines as for every other.
TEST_P(StandardOptions, EndLinesAsTheEnvironmentAsks) {
  const OptionCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> argv{c.program};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  ProcessResult r = RunProcess(argv, {.cwd = dir.path, .env = {"SKIMBLER_LINE_END=lf"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, c.out);
}

const std::string kSkimblerVersion = "skimbler " SKIMBLER_VERSION "\n";
const std::string kVoidsnipVersion = "voidsnip " SKIMBLER_VERSION "\n";

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, StandardOptions,
    ::testing::Values(
        OptionCase{"SkimblerHelp", SKIMBLER_PATH, {"--help"}, kUsageText},
        OptionCase{"SkimblerHelpLater", SKIMBLER_PATH, {"out.lst", "*.*", "--help"}, kUsageText},
        OptionCase{"SkimblerHelpAfterListOption", SKIMBLER_PATH, {"-i", "--help"}, kUsageText},
        OptionCase{"SkimblerVersion", SKIMBLER_PATH, {"--version"}, kSkimblerVersion},
        OptionCase{
            "SkimblerVersionLater", SKIMBLER_PATH, {"-o", "x", "--version"}, kSkimblerVersion},
        OptionCase{"VoidsnipHelp", VOIDSNIP_PATH, {"--help"}, kVoidsnipUsage},
        OptionCase{"VoidsnipHelpLater", VOIDSNIP_PATH, {"empty", "--help"}, kVoidsnipUsage},
        OptionCase{"VoidsnipVersion", VOIDSNIP_PATH, {"--version"}, kVoidsnipVersion},
        OptionCase{
            "VoidsnipVersionLater", VOIDSNIP_PATH, {"empty", "--version"}, kVoidsnipVersion}),
    [](const auto& row) { return row.param.name; });

// A reader that takes the first lines and goes must not turn the help into a failure.
TEST(StandardOptionsProcess, HelpIntoAReaderOfThreeLines) {
  for (const char* program : {SKIMBLER_PATH, VOIDSNIP_PATH}) {
    for (int run = 0; run < 20; ++run) {
      ProcessResult r =
          RunProcess({"/bin/bash", "-c", "set -o pipefail; \"$0\" --help | head -3", program},
                     {.env = {"SKIMBLER_LINE_END=lf"}});
      ASSERT_EQ(r.status, 0) << program << r.err;
      ASSERT_EQ(r.err, "") << program;
      std::string usage = program == std::string(SKIMBLER_PATH) ? kUsageText : kVoidsnipUsage;
      std::size_t third = usage.find('\n', usage.find('\n', usage.find('\n') + 1) + 1);
      ASSERT_EQ(r.out, usage.substr(0, third + 1)) << program;
    }
  }
}

// The short forms keep their meaning: "-h" and "./--help" are file names to voidsnip.
TEST(StandardOptionsProcess, VoidsnipReachesFilesThatLookLikeOptions) {
  TempDir dir;
  for (const char* name : {"-h", "--help", "--version"}) dir.File(name);
  ProcessResult r = RunProcess({VOIDSNIP_PATH, "-h"}, {.cwd = dir.path});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  r = RunProcess({VOIDSNIP_PATH, "./--help"}, {.cwd = dir.path});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(SortedEntries(dir.path), (std::vector<std::string>{"--version"}));
}

// "-h" is the output file "h": the selection screen, which wants a terminal, not the usage.
TEST(StandardOptionsProcess, SkimblerMinusHNamesTheOutputFile) {
  TempDir dir;
  dir.File("a.txt");
  ProcessResult r = RunProcess({SKIMBLER_PATH, "-h"}, {.cwd = dir.path});
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("no terminal for the selection screen"), std::string::npos) << r.err;
  EXPECT_FALSE(dir.Exists("h"));
}

}  // namespace
