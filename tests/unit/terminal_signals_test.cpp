#include "console/terminal_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "console/terminal_restore.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/pty_child.h"
#include "tests/support/temp_dir.h"

namespace {

// ---- A fault is told from a sent signal by the signal's own fault codes, never by the
// code's sign (SI_USER is positive on macOS and the BSDs).

struct CodeCase {
  const char* Label;
  int Signal;
  int Code;
  bool Fault;
};

const CodeCase kCodes[] = {
    {"SegvUnmapped", SIGSEGV, SEGV_MAPERR, true},
    {"SegvNoAccess", SIGSEGV, SEGV_ACCERR, true},
    {"BusAlignment", SIGBUS, BUS_ADRALN, true},
    {"BusObject", SIGBUS, BUS_OBJERR, true},
    {"FpeDivision", SIGFPE, FPE_INTDIV, true},
    {"FpeInvalid", SIGFPE, FPE_FLTINV, true},
    {"IllOpcode", SIGILL, ILL_ILLOPC, true},
    {"IllPrivileged", SIGILL, ILL_PRVOPC, true},
#ifdef SI_KERNEL
    {"SegvGeneralProtection", SIGSEGV, SI_KERNEL, true},
#endif
    {"SegvSentByKill", SIGSEGV, SI_USER, false},
    {"SegvQueued", SIGSEGV, SI_QUEUE, false},
    {"BusSentByKill", SIGBUS, SI_USER, false},
    {"FpeByATimer", SIGFPE, SI_TIMER, false},
    {"IllByAsyncIo", SIGILL, SI_ASYNCIO, false},
    // A number that is a fault code of another signal only.
    {"BusWithAnFpeCode", SIGBUS, FPE_FLTSUB, false},
    {"TermWithASegvCode", SIGTERM, SEGV_MAPERR, false},
};

class FaultCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(FaultCodes, AreTheSignalsOwn) {
  const CodeCase& c = GetParam();
  EXPECT_EQ(IsFaultCode(c.Signal, c.Code), c.Fault);
}

INSTANTIATE_TEST_SUITE_P(Codes, FaultCodes, ::testing::ValuesIn(kCodes),
                         [](const auto& row) { return std::string(row.param.Label); });

// ---- The two ways of a fault signal, in a process of their own. What had the signal
// before the handlers ends the process with 42.

void ExitWith42(int) {
  _exit(42);
}

void HandlersOverAnEarlierOne(int signal_number) {
  signal(signal_number, ExitWith42);
  InstallTerminalSignals();
}

// A page that faults when written: a file's page mapped with no access.
volatile char* PageWithNoAccess(const TempDir& dir) {
  int fd = open(dir.At("page").c_str(), O_RDWR | O_CREAT, 0600);
  long size = sysconf(_SC_PAGESIZE);
  if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
  void* page = mmap(nullptr, static_cast<size_t>(size), PROT_NONE, MAP_SHARED, fd, 0);
  close(fd);
  return page == MAP_FAILED ? nullptr : static_cast<volatile char*>(page);
}

TEST(FaultSignalsDeathTest, ARealFaultGoesToWhatHadItBefore) {
  TempDir dir;
  volatile char* page = PageWithNoAccess(dir);
  ASSERT_NE(page, nullptr) << errno;
  EXPECT_EXIT(
      {
        HandlersOverAnEarlierOne(SIGSEGV);
        page[0] = 1;
        _exit(0);
      },
      ::testing::ExitedWithCode(42), "");
}

TEST(FaultSignalsDeathTest, ASentOneEndsByItsDefaultAction) {
  for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    EXPECT_EXIT(
        {
          HandlersOverAnEarlierOne(signal_number);
          kill(getpid(), signal_number);
          _exit(0);
        },
        ::testing::KilledBySignal(signal_number), "")
        << signal_number;
  }
}

// ---- An ending signal whose default discards it: the run goes on with the screen drawn
// again. SIGURG's default discards it everywhere; handed to the same handler, it stands in
// for SIGIO on macOS and the BSDs.

struct ChildEnd {
  std::string Output;
  int Status = -1;
};

// Runs body in a child whose controlling terminal is a new pseudo-terminal, with the
// terminal kept and the screen claimed ("<end>" gives it back, "<redraw>" draws it again).
template <typename Body>
ChildEnd InAClaimedTerminal(Body body) {
  termios modes = pty_child::SaneTermios();
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  winsize size{25, 80, 0, 0};
  int master = -1;
  pid_t pid = ForkPseudoTerminal(master, &modes, &size);
  if (pid == 0) {
    termios starting{};
    tcgetattr(STDIN_FILENO, &starting);
    KeepTerminal(STDIN_FILENO, starting);
    TerminalEndBytes end, in_place;
    end.fill("<end>");
    ClaimScreen(end, in_place);
    SetRedrawBytes("<redraw>", 25, 80);
    body();
    _exit(0);
  }
  ChildEnd result;
  if (pid < 0) return result;
  char buffer[256];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);)
    if (n > 0) result.Output.append(buffer, static_cast<size_t>(n));
  close(master);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.Status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  return result;
}

void Say(const char* text) {
  if (write(STDOUT_FILENO, text, std::char_traits<char>::length(text)) < 0) _exit(99);
}

TEST(DiscardedEndingSignals, TakeTheTerminalBackAndRedraw) {
  ChildEnd end = InAClaimedTerminal([] {
    HandleEndingSignal(SIGURG);
    Say(TakeRedrawNotice() ? "<noticed>" : "<unnoticed>");
    // The handler is there for the next one too.
    raise(SIGURG);
    Say("<goes on>");
    HandleEndingSignal(SIGTERM);
    Say("<still running>");
  });
  EXPECT_EQ(end.Output, "<end><redraw><noticed><end><redraw><goes on><end>");
  EXPECT_EQ(end.Status, 128 + SIGTERM);
}

}  // namespace
