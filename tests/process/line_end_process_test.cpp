// What the console prints where there is no terminal goes to the standard output, a pipe
// here: its lines end as SKIMBLER_LINE_END says.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/usage_text.h"

namespace {

const char kGrid[] = "  a.txt\n  b.txt\n  c.txt\n";
const char kTruncation[] =
    "Too many files were specified by the masks.\n"
    "The list was truncated at 1200 entries.\n"
    "CR to continue\n";

// The text with each LF made CR LF.
struct LineEndCase {
  const char* Label;
  std::vector<std::string> Args;
  int Files;               // 3: a.txt, b.txt, C.TXT; more: numbered names
  const char* LineEndEnv;  // nullptr: unset
  std::string Expected;
};

void Fill(const TempDir& dir, int files) {
  if (files == 3) {
    for (const char* name : {"b.txt", "a.txt", "C.TXT"}) dir.File(name);
    return;
  }
  char name[32];
  for (int i = 1; i <= files; ++i) {
    std::snprintf(name, sizeof name, "n%04d.txt", i);
    dir.File(name);
  }
}

class PlainOutputLineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(PlainOutputLineEnds, FollowTheEnvironment) {
  const LineEndCase& c = GetParam();
  TempDir dir;
  Fill(dir, c.Files);
  std::vector<std::string> argv = {"/usr/bin/env"};
  if (c.LineEndEnv == nullptr)
    argv.insert(argv.end(), {"-u", "SKIMBLER_LINE_END"});
  else
    argv.push_back(std::string("SKIMBLER_LINE_END=") + c.LineEndEnv);
  argv.push_back(SKIMBLER_PATH);
  argv.insert(argv.end(), c.Args.begin(), c.Args.end());
  // RunProcess starts the child in a new session: /dev/tty cannot be opened.
  ProcessResult r = RunProcess(argv, {.cwd = dir.path});
  EXPECT_EQ(r.out, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PlainOutputLineEnds,
    ::testing::Values(
        LineEndCase{"UsageCrLfByDefault", {"?"}, 0, nullptr, WithCrLf(kUsageText)},
        LineEndCase{"UsageLfWithLf", {"?"}, 0, "lf", kUsageText},
        LineEndCase{"UsageCrLfWithUpperCaseLf", {"?"}, 0, "LF", WithCrLf(kUsageText)},
        LineEndCase{"UsageCrLfWithCrLf", {"?"}, 0, "crlf", WithCrLf(kUsageText)},
        LineEndCase{"GridCrLfByDefault", {}, 3, nullptr, WithCrLf(kGrid)},
        LineEndCase{"GridLfWithLf", {}, 3, "lf", kGrid},
        LineEndCase{"TruncationReportCrLfByDefault", {}, 1300, nullptr, WithCrLf(kTruncation)},
        LineEndCase{"TruncationReportLfWithLf", {}, 1300, "lf", kTruncation}),
    [](const ::testing::TestParamInfo<LineEndCase>& param) {
      return std::string(param.param.Label);
    });

}  // namespace
