// What the console prints where there is no terminal goes to the standard output: its lines
// end as the place expects (LF to a pipe, a FIFO or a socket, CR LF to a file), unless
// SKIMBLER_LINE_END sets one end for every place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unique_fd.h"
#include "tests/support/usage_text.h"

namespace {

const char kGrid[] = "  a.txt\n  b.txt\n  c.txt\n";
const char kTruncation[] =
    "Too many files were specified by the masks.\n"
    "The list was truncated at 1200 entries.\n"
    "CR to continue\n";

// Where the standard output goes.
enum class Place { Pipe, Fifo, RegularFile, Socket };

struct LineEndCase {
  const char* Label;
  std::vector<std::string> Args;
  int Files;  // 3: a.txt, b.txt, C.TXT; more: numbered names
  Place Where;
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

// What is waiting at a reading end that never blocks.
std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

// Runs argv with its standard output on the place, and returns what reached it.
std::string OutputAt(Place where, const std::vector<std::string>& argv, const TempDir& cwd) {
  ProcessOptions options{.cwd = cwd.path};
  TempDir dir;  // apart from the names listed
  int ends[2] = {-1, -1};
  if (where == Place::Pipe) return RunProcess(argv, options).out;
  if (where == Place::RegularFile) {
    options.stdout_path = dir.At("out.txt");
    RunProcess(argv, options);
    return dir.Read("out.txt");
  }
  if (where == Place::Fifo) {
    mkfifo(dir.At("fifo").c_str(), 0600);
    ends[0] = open(dir.At("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ends[1] = open(dir.At("fifo").c_str(), O_WRONLY);
  } else if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
    return "no socket";
  } else {
    for (int end : ends) fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
  }
  UniqueFd reader(ends[0]), writer(ends[1]);
  options.stdout_fd = writer.get();
  RunProcess(argv, options);
  return Drain(reader.get());
}

class PlainOutputLineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(PlainOutputLineEnds, FollowThePlaceAndTheEnvironment) {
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
  EXPECT_EQ(OutputAt(c.Where, argv, dir), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PlainOutputLineEnds,
    ::testing::Values(
        LineEndCase{"UsageToAPipeLfByDefault", {"?"}, 0, Place::Pipe, nullptr, kUsageText},
        LineEndCase{"UsageToAPipeLfWithLf", {"?"}, 0, Place::Pipe, "lf", kUsageText},
        LineEndCase{"UsageToAPipeLfWithUpperCaseLf", {"?"}, 0, Place::Pipe, "LF", kUsageText},
        LineEndCase{
            "UsageToAPipeCrLfWithCrLf", {"?"}, 0, Place::Pipe, "crlf", WithCrLf(kUsageText)},
        LineEndCase{"UsageToAFifoLfByDefault", {"?"}, 0, Place::Fifo, nullptr, kUsageText},
        LineEndCase{
            "UsageToAFifoCrLfWithCrLf", {"?"}, 0, Place::Fifo, "crlf", WithCrLf(kUsageText)},
        LineEndCase{"UsageToASocketLfByDefault", {"?"}, 0, Place::Socket, nullptr, kUsageText},
        LineEndCase{"UsageToAFileCrLfByDefault",
                    {"?"},
                    0,
                    Place::RegularFile,
                    nullptr,
                    WithCrLf(kUsageText)},
        LineEndCase{"UsageToAFileCrLfWithAnUnknownValue",
                    {"?"},
                    0,
                    Place::RegularFile,
                    "unix",
                    WithCrLf(kUsageText)},
        LineEndCase{"UsageToAFileLfWithLf", {"?"}, 0, Place::RegularFile, "lf", kUsageText},
        // NUL is the list's form only: texts keep their line ends by place.
        LineEndCase{"UsageToAPipeLfWithNul", {"?"}, 0, Place::Pipe, "nul", kUsageText},
        LineEndCase{
            "UsageToAFileCrLfWithNul", {"?"}, 0, Place::RegularFile, "nul", WithCrLf(kUsageText)},
        LineEndCase{"GridToAPipeLfWithNul", {}, 3, Place::Pipe, "nul", kGrid},
        LineEndCase{"TruncationReportToAFileCrLfWithNul",
                    {},
                    1300,
                    Place::RegularFile,
                    "nul",
                    WithCrLf(kTruncation)},
        LineEndCase{"GridToAPipeLfByDefault", {}, 3, Place::Pipe, nullptr, kGrid},
        LineEndCase{"GridToAPipeCrLfWithCrLf", {}, 3, Place::Pipe, "crlf", WithCrLf(kGrid)},
        LineEndCase{
            "GridToAFileCrLfByDefault", {}, 3, Place::RegularFile, nullptr, WithCrLf(kGrid)},
        LineEndCase{
            "TruncationReportToAPipeLfByDefault", {}, 1300, Place::Pipe, nullptr, kTruncation},
        LineEndCase{"TruncationReportToAFileCrLfByDefault",
                    {},
                    1300,
                    Place::RegularFile,
                    nullptr,
                    WithCrLf(kTruncation)}),
    [](const ::testing::TestParamInfo<LineEndCase>& param) {
      return std::string(param.param.Label);
    });

}  // namespace
