#include "picker/stream_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/support/faulty_list_file_operations.h"
#include "tests/support/temp_dir.h"

namespace {

struct NameCase {
  const char* Label;
  std::string Path;  // "@" stands for a temporary directory
  bool Closed;       // names the standard output, here taken as closed at start
};

class ClosedStreamNames : public ::testing::TestWithParam<NameCase> {};

// The test's own standard output stands for the /dev/null held on a closed one's number.
TEST_P(ClosedStreamNames, AreToldByNameAndByTheFileReached) {
  TempDir dir;
  dir.File("file");
  ASSERT_EQ(symlink("/dev/stdout", dir.At("out").c_str()), 0);
  ASSERT_EQ(symlink("out", dir.At("again").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", dir.At("null").c_str()), 0);
  std::string path = GetParam().Path;
  if (path[0] == '@') path.replace(0, 1, dir.path);
  if (path.rfind("/proc/", 0) == 0 && access("/proc/self/fd", F_OK) != 0)
    GTEST_SKIP() << "no /proc here";
  FaultyListFileOperations ops;
  EXPECT_EQ(NamesClosedStream(path, ClosedStreams{.Output = true}, ops), GetParam().Closed);
  // Open streams are names like any other.
  EXPECT_FALSE(NamesClosedStream(path, ClosedStreams{}, ops));
  EXPECT_FALSE(NamesClosedStream(path, ClosedStreams{.Input = true, .Error = true}, ops));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ClosedStreamNames,
    ::testing::Values(
        NameCase{"DevStdout", "/dev/stdout", true}, NameCase{"DevFd1", "/dev/fd/1", true},
        NameCase{"DevFd1Untidy", "//dev/./fd/../fd/1", true},
        NameCase{"ProcSelfFd1", "/proc/self/fd/1", true},
        NameCase{"ProcOwnFd1", "/proc/" + std::to_string(getpid()) + "/fd/1", true},
        NameCase{"ALink", "@/out", true}, NameCase{"ALinkToALink", "@/again", true},
        NameCase{"DevNull", "/dev/null", false}, NameCase{"ALinkToDevNull", "@/null", false},
        NameCase{"AFile", "@/file", false}, NameCase{"Missing", "@/missing", false},
        NameCase{"DevFd10", "/dev/fd/10", false}, NameCase{"ProcParentFd1", "/proc/1/fd/1", false}),
    [](const auto& row) { return std::string(row.param.Label); });

// The file reached decides: a name that can't be looked at, or that reaches another file
// than the one held, is no closed stream.
TEST(ClosedStreamNames, AreLookedAtThroughTheListFileOperations) {
  for (ListCall call : {ListCall::ReachedStatus, ListCall::FileStatus}) {
    FaultyListFileOperations ops;
    ops.FailingCall = call;
    ops.Error = EIO;
    EXPECT_FALSE(NamesClosedStream("/dev/stdout", ClosedStreams{.Output = true}, ops))
        << ListCallName(call);
  }
}

}  // namespace
