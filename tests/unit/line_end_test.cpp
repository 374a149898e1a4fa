#include "base/line_end.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/pseudo_terminal.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unique_fd.h"

namespace {

enum class Place { Pipe, Fifo, RegularFile, DevNull, Pty, Socket };

// A descriptor open for writing on a place of that kind; the others it needs stay open in
// keep.
UniqueFd OpenPlace(Place place, const TempDir& dir, UniqueFd& keep) {
  int fds[2] = {-1, -1};
  switch (place) {
    case Place::Pipe:
      if (pipe(fds) != 0) return {};
      keep.Reset(fds[0]);
      return UniqueFd(fds[1]);
    case Place::Fifo:
      mkfifo(dir.At("fifo").c_str(), 0600);
      keep.Reset(open(dir.At("fifo").c_str(), O_RDONLY | O_NONBLOCK));
      return UniqueFd(open(dir.At("fifo").c_str(), O_WRONLY));
    case Place::RegularFile:
      return UniqueFd(open(dir.At("file").c_str(), O_WRONLY | O_CREAT, 0600));
    case Place::DevNull:
      return UniqueFd(open("/dev/null", O_WRONLY));
    case Place::Pty:
      if (!OpenPseudoTerminal(fds[0], fds[1])) return {};
      keep.Reset(fds[0]);
      return UniqueFd(fds[1]);
    case Place::Socket:
      if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return {};
      keep.Reset(fds[0]);
      return UniqueFd(fds[1]);
  }
  return {};
}

struct PlaceCase {
  const char* Label;
  Place Where;
  const char* Value;  // SKIMBLER_LINE_END; null: not set
  std::string Expected;
};

class LineEndByPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(LineEndByPlace, IsWhatThePlaceExpectsUnlessTheEnvironmentSetsOne) {
  TempDir dir;
  UniqueFd keep;
  UniqueFd fd = OpenPlace(GetParam().Where, dir, keep);
  ASSERT_GE(fd.get(), 0);
  EXPECT_EQ(LineEndFor(LineEndSettingFor(GetParam().Value), fd.get()), GetParam().Expected);
}

const std::string kLf = "\n", kCrLf = "\r\n";

INSTANTIATE_TEST_SUITE_P(
    Places, LineEndByPlace,
    ::testing::Values(PlaceCase{"PipeNotSet", Place::Pipe, nullptr, kLf},
                      PlaceCase{"PipeLf", Place::Pipe, "lf", kLf},
                      PlaceCase{"PipeCrlf", Place::Pipe, "crlf", kCrLf},
                      PlaceCase{"PipeUnknown", Place::Pipe, "unix", kLf},
                      PlaceCase{"FifoNotSet", Place::Fifo, nullptr, kLf},
                      PlaceCase{"FifoCrlf", Place::Fifo, "crlf", kCrLf},
                      PlaceCase{"SocketNotSet", Place::Socket, nullptr, kLf},
                      PlaceCase{"SocketCrlf", Place::Socket, "crlf", kCrLf},
                      PlaceCase{"FileNotSet", Place::RegularFile, nullptr, kCrLf},
                      PlaceCase{"FileLf", Place::RegularFile, "lf", kLf},
                      PlaceCase{"FileCrlf", Place::RegularFile, "crlf", kCrLf},
                      PlaceCase{"FileEmpty", Place::RegularFile, "", kCrLf},
                      PlaceCase{"FileCapitalLf", Place::RegularFile, "LF", kCrLf},
                      PlaceCase{"DevNullNotSet", Place::DevNull, nullptr, kCrLf},
                      PlaceCase{"DevNullLf", Place::DevNull, "lf", kLf},
                      PlaceCase{"PtyNotSet", Place::Pty, nullptr, kCrLf},
                      PlaceCase{"PtyLf", Place::Pty, "lf", kLf}),
    [](const auto& row) { return std::string(row.param.Label); });

TEST(LineEndByPlace, AClosedDescriptorGetsTheFileEnd) {
  EXPECT_EQ(LineEndFor(LineEndSetting::ByPlace, -1), kCrLf);
}

}  // namespace
