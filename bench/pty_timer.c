/* Timed in C so that nothing but the fork, the program and the reads lies between the two
   clock readings. */
#define _XOPEN_SOURCE 700
#include "bench/pty_timer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { kMaxEnvironment = 512, kReadSize = 65536 };

/* The monotonic clock doesn't jump when the system's date is set, so differences between readings
   stay valid. */
static double NowMs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

static int Inherited(const char* entry) {
  return strncmp(entry, "TERM=", 5) != 0 && strncmp(entry, "LANG=", 5) != 0 &&
         strncmp(entry, "LC_", 3) != 0 && strncmp(entry, "LINES=", 6) != 0 &&
         strncmp(entry, "COLUMNS=", 8) != 0;
}

/* The limit leaves room for the two added entries and the closing NULL: at most 509 are inherited,
   then 509 and 510 are filled and 511 ends the list. The strings still belong to environ; only
   pointers are copied. */
static void MakeEnvironment(char* envp[kMaxEnvironment]) {
  int count = 0;
  for (char** entry = environ; *entry != NULL && count < kMaxEnvironment - 3; ++entry)
    if (Inherited(*entry)) envp[count++] = *entry;
  envp[count++] = (char*)"TERM=xterm-256color";
  envp[count++] = (char*)"LANG=C.UTF-8";
  envp[count] = NULL;
}

/* What a freshly opened terminal has: cooked input, echo, signals, CR LF output. */
static void SetSaneModes(int fd) {
  struct termios t;
  struct winsize size;
  if (tcgetattr(fd, &t) == 0) {
    t.c_iflag = BRKINT | ICRNL | IXON;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ISIG | ICANON | IEXTEN | ECHO | ECHOE | ECHOK;
    tcsetattr(fd, TCSANOW, &t);
  }
  memset(&size, 0, sizeof size);
  size.ws_row = 25;
  size.ws_col = 80;
  ioctl(fd, TIOCSWINSZ, &size);
}

static void RunChild(const char* slave_name, char* const argv[], const char* cwd,
                     char* const envp[]) {
  /* setsid comes first because only a session leader without a terminal can gain one by opening
     it. Failures leave through _exit, so that the parent's exit handlers and buffered output
     aren't run or written a second time in the child. */
  sigset_t none;
  int sig, slave;
  setsid();
  /* The first terminal a session leader opens becomes its controlling terminal. */
  slave = open(slave_name, O_RDWR);
  if (slave < 0) _exit(127);
  dup2(slave, 0);
  dup2(slave, 1);
  dup2(slave, 2);
  if (slave > 2) close(slave);
  /* Ignored signals and the signal mask survive execve, so both are reset lest the program inherit
     the benchmark's. */
  for (sig = 1; sig < 32; ++sig) signal(sig, SIG_DFL);
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, NULL);
  if (cwd != NULL && chdir(cwd) != 0) _exit(127);
  execve(argv[0], argv, envp);
  _exit(127);
}

/* Reads until the marker shows, also across two reads. */
static double WaitForMarker(int master, const char* marker, double started, int timeout_ms) {
  static char buffer[kReadSize + 256];
  size_t marker_length = strlen(marker);
  size_t kept = 0;
  for (;;) {
    struct pollfd ready = {master, POLLIN, 0};
    int left = timeout_ms - (int)(NowMs() - started);
    ssize_t got;
    /* The check for a spent timeout must precede poll, which takes a negative timeout as waiting
       without end. */
    if (left <= 0 || poll(&ready, 1, left) <= 0) return -1;
    got = read(master, buffer + kept, kReadSize);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return -1;
    {
      /* Taken before the search, so that looking through this read isn't counted. */
      double at = NowMs();
      size_t have = kept + (size_t)got;
      size_t from;
      for (from = 0; from + marker_length <= have; ++from)
        if (memcmp(buffer + from, marker, marker_length) == 0) return at - started;
      /* Keeps one byte less than the marker: for one of 4 bytes the last 3 stay, so "ab" at the
         end of a read joins "cd" at the start of the next. The spare 256 bytes of the buffer limit
         markers to 257. */
      kept = marker_length - 1 < have ? marker_length - 1 : have;
      memmove(buffer, buffer + have - kept, kept);
    }
  }
}

double TimeToMarker(char* const argv[], const char* cwd, const char* marker, int timeout_ms) {
  char* envp[kMaxEnvironment];
  char slave_name[128];
  int master, slave;
  double started, shown;
  pid_t child;
  MakeEnvironment(envp);
  master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
  /* Copied because ptsname returns storage that a later call may overwrite. */
  strncpy(slave_name, ptsname(master), sizeof slave_name - 1);
  slave_name[sizeof slave_name - 1] = '\0';
  fcntl(master, F_SETFD, FD_CLOEXEC);
  /* Set up once here, so that the child only opens it. */
  slave = open(slave_name, O_RDWR | O_NOCTTY);
  if (slave < 0) {
    close(master);
    return -1;
  }
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  SetSaneModes(slave);
  started = NowMs();
  child = fork();
  if (child == 0) RunChild(slave_name, argv, cwd, envp);
  /* The parent's copy must go, or the master would see no hang-up when the program ends early. The
     child's inherited copy keeps the terminal and its modes alive until execve closes it. */
  close(slave);
  shown = child < 0 ? -1 : WaitForMarker(master, marker, started, timeout_ms);
  if (child > 0) {
    /* Also right for a child that has already ended: until waitpid reaps it, its process number
       can't be reused. */
    kill(child, SIGKILL);
    while (waitpid(child, NULL, 0) < 0 && errno == EINTR) {
    }
  }
  close(master);
  return shown;
}
