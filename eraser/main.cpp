#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/line_end.h"
#include "base/runtime_error.h"
#include "base/standard_streams.h"
#include "eraser/file_operations.h"
#include "eraser/voidsnip.h"

int main(int argc, char** argv) {
  // Nothing opened may take a closed standard stream's number, and the usage text for a
  // closed standard output fails as it would without the hold (EBADF).
  ClosedStreams closed = HoldClosedStandardStreams();
  std::set_new_handler([] { EndRunOutOfMemory("voidsnip"); });
  // A reader that goes away, or a file-size limit, shows as a failed write of the usage text,
  // reported like any other.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  char** first = argc > 0 ? argv + 1 : argv;
  std::vector<std::string> args(first, argv + argc);
  std::unique_ptr<voidsnip::FileOperations> files = voidsnip::MakePosixFileOperations();
  return voidsnip::RunVoidsnip(args, *files, closed.Output ? -1 : STDOUT_FILENO,
                               LineEndSettingFor(std::getenv("SKIMBLER_LINE_END")));
}
