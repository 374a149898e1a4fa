/*
 * Checks the choice between LF and CR LF, for text lines and for the names of a list. The first
 * suite opens a real descriptor for each kind of place, looks at it with fstat and passes the
 * outcome on; the second passes file type bits directly. In both, a setting of lf or crlf decides
 * by itself, and any other value tested leaves it to the place: LF for a pipe, a FIFO or a socket,
 * CR LF for the rest.
 */
#include "base/line_end.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "picker/list_form.h"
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
      // A place that cannot be made gives back an empty UniqueFd, which the test's check of the
      // descriptor is there to catch.
      if (pipe(fds) != 0) return {};
      keep.Reset(fds[0]);
      return UniqueFd(fds[1]);
    case Place::Fifo:
      mkfifo(dir.At("fifo").c_str(), 0600);
      // The reader comes first and does not block. Opening a FIFO for writing waits until it has a
      // reader, so the other order would hang the test.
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
  struct stat status {};
  // The error travels beside the status because the status says nothing when fstat fails.
  int error = fstat(fd.get(), &status) == 0 ? 0 : errno;
  EXPECT_EQ(LineEndForLook(LineEndSettingFor(GetParam().Value), error, status),
            GetParam().Expected);
}

const std::string kLf = "\n", kCrLf = "\r\n";

// The values are matched exactly: LF in capitals, unix and an empty value count as not set.
// FileCapitalLf therefore expects CR LF, while FileLf gets LF.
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

TEST(LineEndByPlace, APlaceThatCannotBeLookedAtGetsTheFileEnd) {
  // The status claims a FIFO, which alone would give LF. Expecting CR LF shows that the error is
  // heeded before the status.
  struct stat status {};
  status.st_mode = S_IFIFO;
  EXPECT_EQ(LineEndForLook(LineEndSetting::ByPlace, EBADF, status), kCrLf);
}

// The list's names end as the same values ask, apart from the text's line end.
struct FormCase {
  const char* Label;
  const char* Value;  // SKIMBLER_LINE_END; null: not set
  std::string ToAFile;
  std::string ToAPipe;
};

class ListFormByPlace : public ::testing::TestWithParam<FormCase> {};

TEST_P(ListFormByPlace, EndsEachNameAsTheValueAndThePlaceAsk) {
  // The value is turned into a form once, and the form is then asked about each kind of place. A
  // character device counts with files and a socket with pipes, as in the suite above.
  ListForm form = ListFormFor(GetParam().Value);
  EXPECT_EQ(NameEndForPlace(form, S_IFREG), GetParam().ToAFile);
  EXPECT_EQ(NameEndForPlace(form, S_IFCHR), GetParam().ToAFile);
  EXPECT_EQ(NameEndForPlace(form, S_IFIFO), GetParam().ToAPipe);
  EXPECT_EQ(NameEndForPlace(form, S_IFSOCK), GetParam().ToAPipe);
}

// The unset, empty and capital rows differ between the two places; the lf and crlf rows give the
// same end to both.
INSTANTIATE_TEST_SUITE_P(Values, ListFormByPlace,
                         ::testing::Values(FormCase{"NotSet", nullptr, kCrLf, kLf},
                                           FormCase{"Lf", "lf", kLf, kLf},
                                           FormCase{"Crlf", "crlf", kCrLf, kCrLf},
                                           FormCase{"Empty", "", kCrLf, kLf},
                                           FormCase{"CapitalLf", "LF", kCrLf, kLf}),
                         [](const auto& row) { return std::string(row.param.Label); });

}  // namespace
