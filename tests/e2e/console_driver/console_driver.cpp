// Performs console operations named on the command line, one per argument, on the
// terminal console, so that end-to-end tests can watch the terminal through them.
//
//   text:BYTES      Write (\xNN, \n, \\ are decoded)   line      WriteLineEnd
//   glyph:tl|tr|bl|br|h|v  WriteFrameGlyph             move:C,R  MoveCursor
//   window:L,T,R,B  SetTextWindow                      clear     ClearWindow
//   eol             ClearToLineEnd                     insert    InsertLine
//   delete          DeleteLine                         flush     Flush
//   key             ReadKeyByte, thrown away           readline  ReadLine
//   keys:N          reads N key bytes and writes them as "keys:0,72,..."
//   frame           the selection screen: frame, window 2..22 and 21 rows of names
//   error:N         ends the run with the runtime error report N
//   pid             writes "pid N", the driver's process id
//   release         ReleaseKeyboard
//   open:PATH       opens PATH for writing (a FIFO waits for a reader), writes "x\n"
//   bgfg            as a shell's bg and then fg of the job still running: the terminal goes
//                   to another group, the continue comes meanwhile, the "shell" writes a line
//                   and puts its cooked modes on, and the terminal comes back with no continue
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime_error.h"
#include "console/terminal_console.h"

namespace {

std::string Decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    char next = text[++i];
    if (next == 'n') {
      out += '\n';
    } else if (next == 'x' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += next;
    }
  }
  return out;
}

std::vector<int> Numbers(std::string_view text) {
  std::vector<int> numbers;
  std::string field;
  for (char c : std::string(text) + ",") {
    if (c == ',') {
      numbers.push_back(std::atoi(field.c_str()));
      field.clear();
    } else {
      field += c;
    }
  }
  return numbers;
}

std::int16_t N(const std::vector<int>& numbers, std::size_t i) {
  return static_cast<std::int16_t>(i < numbers.size() ? numbers[i] : 0);
}

FrameGlyph GlyphNamed(std::string_view name) {
  if (name == "tl") return FrameGlyph::TopLeft;
  if (name == "tr") return FrameGlyph::TopRight;
  if (name == "bl") return FrameGlyph::BottomLeft;
  if (name == "br") return FrameGlyph::BottomRight;
  if (name == "h") return FrameGlyph::Horizontal;
  return FrameGlyph::Vertical;
}

void DrawSelectionScreen(Console& console) {
  console.ClearWindow();
  console.WriteFrameGlyph(FrameGlyph::TopLeft);
  for (int i = 0; i < 77; ++i) console.WriteFrameGlyph(FrameGlyph::Horizontal);
  console.WriteFrameGlyph(FrameGlyph::TopRight);
  for (std::int16_t row = 2; row <= 22; ++row) {
    console.MoveCursor(1, row);
    console.WriteFrameGlyph(FrameGlyph::Vertical);
    console.MoveCursor(79, row);
    console.WriteFrameGlyph(FrameGlyph::Vertical);
  }
  console.MoveCursor(1, 23);
  console.WriteFrameGlyph(FrameGlyph::BottomLeft);
  for (int i = 0; i < 77; ++i) console.WriteFrameGlyph(FrameGlyph::Horizontal);
  console.WriteFrameGlyph(FrameGlyph::BottomRight);
  console.SetTextWindow(2, 2, 78, 22);
  for (std::int16_t row = 1; row <= 21; ++row) {
    console.MoveCursor(1, row);
    console.Write("- name" + std::to_string(row) + ".txt");
  }
  console.MoveCursor(1, 1);
}

// What an operation of the script failed at; the run then ends as a program's top ends it.
SystemFailure g_failure;

void BackgroundThenForegroundWithoutAContinue(Console& console) {
  console.Flush();
  int tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  termios cooked{};
  tcgetattr(tty, &cooked);
  cooked.c_lflag |= ICANON | ECHO;
  cooked.c_iflag |= ICRNL;
  pid_t shell = fork();
  if (shell == 0) {
    setpgid(0, 0);
    pause();
    _exit(0);
  }
  setpgid(shell, shell);
  // The terminal is handed on from the background as a shell would, without stopping.
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  if (tcsetpgrp(tty, shell) != 0) g_failure = {errno, "driver tcsetpgrp"};
  kill(getpid(), SIGCONT);
  const char shell_line[] = "\r\n[1]+ shell text\r\n";
  if (write(tty, shell_line, sizeof shell_line - 1) < 0) g_failure = {errno, "driver write"};
  tcsetattr(tty, TCSANOW, &cooked);
  if (tcsetpgrp(tty, getpgrp()) != 0) g_failure = {errno, "driver tcsetpgrp"};
  sigprocmask(SIG_SETMASK, &old, nullptr);
  kill(shell, SIGKILL);
  waitpid(shell, nullptr, 0);
  close(tty);
}

void Perform(Console& console, std::string_view op) {
  std::string_view name = op.substr(0, op.find(':'));
  std::string_view arg = op.size() > name.size() ? op.substr(name.size() + 1) : "";
  std::vector<int> n = Numbers(arg);
  if (name == "text") {
    console.Write(Decode(arg));
  } else if (name == "line") {
    console.WriteLineEnd();
  } else if (name == "glyph") {
    console.WriteFrameGlyph(GlyphNamed(arg));
  } else if (name == "move") {
    console.MoveCursor(N(n, 0), N(n, 1));
  } else if (name == "window") {
    console.SetTextWindow(N(n, 0), N(n, 1), N(n, 2), N(n, 3));
  } else if (name == "clear") {
    console.ClearWindow();
  } else if (name == "eol") {
    console.ClearToLineEnd();
  } else if (name == "insert") {
    console.InsertLine();
  } else if (name == "delete") {
    console.DeleteLine();
  } else if (name == "flush") {
    console.Flush();
  } else if (name == "key") {
    console.ReadKeyByte();
  } else if (name == "readline") {
    console.ReadLine();
  } else if (name == "keys") {
    std::string shown = "keys:";
    for (int i = 0; i < N(n, 0); ++i) {
      if (i > 0) shown += ',';
      shown += std::to_string(console.ReadKeyByte());
    }
    console.Write(shown);
    console.Flush();
  } else if (name == "frame") {
    DrawSelectionScreen(console);
  } else if (name == "pid") {
    console.Write("pid " + std::to_string(getpid()));
  } else if (name == "release") {
    console.ReleaseKeyboard();
  } else if (name == "open") {
    std::string path(arg);
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      g_failure = {errno, "driver open"};
      return;
    }
    if (write(fd, "x\n", 2) != 2) g_failure = {errno, "driver write"};
    close(fd);
  } else if (name == "bgfg") {
    BackgroundThenForegroundWithoutAContinue(console);
  } else if (name == "error") {
    g_failure = {N(n, 0), "driver asked"};
  } else {
    std::cerr << "console_driver: unknown operation " << op << "\n";
    std::exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<Console> console = OpenTerminalConsole();
  for (int i = 1; i < argc && !g_failure; ++i) Perform(*console, argv[i]);
  SystemFailure failure = g_failure ? g_failure : console->Failure();
  console.reset();
  return failure ? WriteRuntimeError("skimbler", failure) : 0;
}
