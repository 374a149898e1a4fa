// The terminal's modes while a list is typed at it, on a pseudo-terminal.
#include "console/typed_list_modes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "console/terminal_restore.h"

namespace {

// Gives each test a fresh pseudo-terminal with known modes. A test puts a TypedListModes on
// terminal_, then asks the system through Modes() what is really set, during its lifetime and
// after.
class TypedListModesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    terminal_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal_, 0);
    termios modes{};
    ASSERT_EQ(tcgetattr(terminal_, &modes), 0);
    modes.c_lflag |= ICANON | ECHO | ISIG;
    // Octal 032 is 26, Ctrl-Z; set here so that later checks don't depend on the system's default.
    modes.c_cc[VSUSP] = 032;
    ASSERT_EQ(tcsetattr(terminal_, TCSANOW, &modes), 0);
  }
  void TearDown() override {
    ForgetTerminal();
    // TearDown runs even after a failed ASSERT in SetUp, so -1 marks a descriptor never opened.
    if (terminal_ >= 0) close(terminal_);
    if (master_ >= 0) close(master_);
  }
  termios Modes() const {
    termios modes{};
    tcgetattr(terminal_, &modes);
    return modes;
  }
  int master_ = -1;
  int terminal_ = -1;
};

TEST_F(TypedListModesTest, CtrlZIsNoStopWhileTheLineEditingStays) {
  {
    TypedListModes typing(terminal_);
    termios now = Modes();
    EXPECT_EQ(now.c_cc[VSUSP], _POSIX_VDISABLE);
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ICANON | ECHO | ISIG});
    EXPECT_EQ(now.c_cc[VEOF], Modes().c_cc[VEOF]);
  }
  EXPECT_EQ(Modes().c_cc[VSUSP], 032) << "back once the list is read";
}

TEST_F(TypedListModesTest, EveryWayOutPutsTheModesBack) {
  TypedListModes typing(terminal_);
  ASSERT_EQ(Modes().c_cc[VSUSP], _POSIX_VDISABLE);
  // typing is still alive here, so its destructor can't be what brings Ctrl-Z back.
  RestoreTerminal();
  EXPECT_EQ(Modes().c_cc[VSUSP], 032);
}

// As a shell's line editor leaves them while a key binding runs.
TEST_F(TypedListModesTest, EnterEndsALineWhateverTheCallerLeftAndTheCallersComeBack) {
  // Each round starts from the modes the last one put back, so the flags add up: none off, then
  // ICANON, then ICANON and ECHO.
  for (tcflag_t off_lflag : {tcflag_t{0}, tcflag_t{ICANON}, tcflag_t{ECHO}}) {
    termios caller = Modes();
    caller.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    // With IGNCR set, the carriage return Enter sends is dropped, so no line would end.
    caller.c_iflag |= IGNCR;
    caller.c_lflag &= ~off_lflag;
    ASSERT_EQ(tcsetattr(terminal_, TCSANOW, &caller), 0);
    {
      TypedListModes typing(terminal_);
      termios now = Modes();
      EXPECT_EQ(now.c_iflag & (ICRNL | IGNCR | INLCR), tcflag_t{ICRNL}) << off_lflag;
      EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ICANON | ECHO | ISIG}) << off_lflag;
    }
    termios after = Modes();
    EXPECT_EQ(after.c_iflag, caller.c_iflag) << off_lflag;
    EXPECT_EQ(after.c_lflag, caller.c_lflag) << off_lflag;
    ForgetTerminal();
  }
}

TEST_F(TypedListModesTest, AFileIsLeftAlone) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  {
    // A pipe has no terminal modes; the untouched terminal_ must keep its own.
    TypedListModes typing(pipe_ends[0]);
    EXPECT_EQ(Modes().c_cc[VSUSP], 032);
  }
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

}  // namespace
