#include "picker/skimbler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "picker_fixture.h"
#include "tests/support/error_text.h"
#include "tests/support/temp_dir.h"

namespace {

// The list input reads through the list file seam: a read that fails after the first one
// ends the run with the runtime error report of the read, before any screen.
TEST(RunPickerTest, AFailedReadOfTheListGivesTheRuntimeErrorReport) {
  PickerFixture f;
  TempDir dir;
  FaultyListFileOperations faulty;
  faulty.FailingCall = ListCall::Read;
  faulty.Error = EIO;
  faulty.Passing = 1;
  f.state.Devices.ListFiles = &faulty;
  std::string list = dir.File("in.lst", "a.txt\r\nb.txt\r\n");
  const RunOutput& end = RunPicker(f.state, {dir.At("out.lst"), "-i", list});
  EXPECT_EQ(faulty.Calls, 2);
  EXPECT_EQ(RuntimeErrorLine("skimbler", end.Failure),
            RuntimeErrorReport("skimbler", EIO, "reading the list file") + "\n");
  EXPECT_EQ(f.console.OperationCounts().ClearWindows, 0);
  EXPECT_FALSE(dir.Exists("out.lst"));
}

// A read that fails halfway through the list ends the run with what failed, before any
// screen and with no list written.
TEST(RunPickerTest, AListThatCannotBeReadEndsTheRunWithWhatFailed) {
  if (access("/proc/self/mem", R_OK) != 0)
    GTEST_SKIP() << "no /proc/self/mem here, whose first bytes can't be read";
  PickerFixture f;
  TempDir dir;
  // The first bytes of a process's memory are never mapped: reading them fails.
  const RunOutput& end = RunPicker(f.state, {dir.At("out.lst"), "-i", "/proc/self/mem"});
  EXPECT_EQ(end.Failure.Error, EIO);
  EXPECT_EQ(end.Failure.What, "reading the list file");
  EXPECT_EQ(f.console.OperationCounts().ClearWindows, 0);
  EXPECT_FALSE(dir.Exists("out.lst"));
}

// A console whose device failed gives Esc for every key: the run winds down writing
// nothing, and the top finds the failure on the console.
TEST(RunPickerTest, AFailedConsoleWindsTheRunDownWithoutWriting) {
  PickerFixture f;
  TempDir dir;
  f.search.Results["*.*"] = {{"A.TXT"}, {"B.TXT"}};
  f.console.Fail({EIO, "writing to the terminal"});
  f.console.QueueKeys("s\r");
  const RunOutput& end = RunPicker(f.state, {dir.At("out.lst")});
  EXPECT_EQ(end.ExitStatus, 0);
  EXPECT_FALSE(end.Failure);
  EXPECT_EQ(f.console.Failure().Error, EIO);
  EXPECT_FALSE(dir.Exists("out.lst"));
}

TEST(RunPickerTest, EnterWritesAndEndsInOrder) {
  PickerFixture f;
  TempDir dir;
  f.search.Results["*.*"] = {{"A.TXT"}, {"B.TXT"}};
  f.console.QueueKeys("s\r");
  const RunOutput& end = RunPicker(f.state, {dir.At("out.lst")});
  EXPECT_EQ(end.ExitStatus, 0);
  EXPECT_FALSE(end.Failure);
  EXPECT_EQ(dir.Read("out.lst"), "A.TXT\r\n");
}

}  // namespace
