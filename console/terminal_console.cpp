#include "console/terminal_console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "base/interrupted.h"
#include "base/line_end.h"
#include "base/runtime_error.h"
#include "base/system_features.h"
#include "base/write_all.h"
#include "console/display_text.h"
#include "console/key_decoder.h"
#include "console/pc_keys.h"
#include "console/screen_model.h"
#include "console/terminal_caps.h"
#include "console/terminal_line_output.h"
#include "console/terminal_renderer.h"
#include "console/terminal_restore.h"
#include "console/terminal_signals.h"
#include "console/typed_list_modes.h"

#if SKIMBLER_HAVE_PPOLL
#include <poll.h>
#else
#include <sys/select.h>
#endif

namespace {

// How long after an ESC byte the rest of a key's sequence may take to come.
constexpr int kEscapeWaitMs = 30;
// Line output is sent at every line end, and before it grows past this.
constexpr std::size_t kOutputChunk = 4096;

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

// Lines that go to the standard output in place of a terminal end as that place expects.
std::string_view PlainLineEnd(LineEndSetting setting) {
  struct stat status {};
  int error = fstat(STDOUT_FILENO, &status) == 0 ? 0 : errno;
  return LineEndForLook(setting, error, status);
}

// The modes of the selection screen: every key arrives as its bytes, at once, unechoed;
// Ctrl-C, Ctrl-Z, Ctrl-S, Ctrl-Q, Ctrl-V and CR reach the program unchanged.
termios RawModes(termios modes) {
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  // A line feed that scrolls must leave the column alone, as the renderer counts on.
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

std::int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits until fd is readable or the time runs out (wait null: no limit), with the signals
// of mask let in for the wait alone, at once: a signal held before is taken in the wait and
// ends it. As poll: 1, 0 at the timeout, -1 and errno.
int WaitReadable(int fd, const timespec* wait, const sigset_t& mask) {
#if SKIMBLER_HAVE_PPOLL
  pollfd ready{fd, POLLIN, 0};
  return ppoll(&ready, 1, wait, &mask);
#else
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(fd, &ready);
  return pselect(fd + 1, &ready, nullptr, nullptr, wait, &mask);
#endif
}

// The same cells and cursor.
bool SameScreen(const ScreenModel& a, const ScreenModel& b) {
  if (a.ScreenCursorColumn() != b.ScreenCursorColumn() ||
      a.ScreenCursorRow() != b.ScreenCursorRow())
    return false;
  for (std::int16_t row = 1; row <= ScreenModel::kRows; ++row)
    for (std::int16_t column = 1; column <= ScreenModel::kColumns; ++column)
      if (!(a.At(column, row) == b.At(column, row))) return false;
  return true;
}

class TerminalConsole final : public Console {
 public:
  explicit TerminalConsole(LineEndSetting text_line_ends);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void SetTextWindow(std::int16_t left, std::int16_t top, std::int16_t right,
                     std::int16_t bottom) override;
  void MoveCursor(std::int16_t column, std::int16_t row) override;
  std::int16_t CursorColumn() override { return model_.CursorColumn(); }
  std::int16_t CursorRow() override { return model_.CursorRow(); }
  void ClearWindow() override;
  void ClearToLineEnd() override;
  void InsertLine() override;
  void DeleteLine() override;
  void Write(std::string_view text) override;
  void WriteLineEnd() override;
  void WriteFrameGlyph(FrameGlyph glyph) override;
  void Flush() override;
  std::uint8_t ReadKeyByte() override;
  void ReadLine() override;
  void ReleaseKeyboard() override;
  SystemFailure Failure() const override { return failure_; }

 private:
  // Keeps the first failure; from then on nothing is sent and every key is Esc.
  void Fail(int error, const char* what);
  bool Failed() const { return static_cast<bool>(failure_); }
  bool FullScreen() const { return renderer_ != nullptr; }
  void EnterFullScreen();
  // The keyboard in raw mode again after it was released; nothing if it was not.
  void TakeKeyboard();
  void GiveModesBack();
  // The end bytes by the terminal's rows, as the screen's end, or leaving the cursor alone.
  TerminalEndBytes EndBytesBySize(bool in_place) const;
  void ClaimTheScreen();
  // While released, what a continue sends to bring the screen back at once.
  void UpdateRedrawBytes();
  std::pair<int, int> TerminalSize() const;
  void TakeNotices();
  // Released after the final screen, with nothing drawn since: the terminal holds it, also
  // where a resize has since moved its rows.
  bool ClosedScreenStands() const;
  void Send();
  void SendIfLarge();
  // Reads what the keyboard has within timeout_ms (-1: no limit) into input_; false when
  // the time ran out first.
  bool ReadInput(int timeout_ms);
  // Not the terminal's foreground: a read stops the process (SIGTTIN) until a shell brings
  // it back, so nothing is drawn over the shell meanwhile. Bytes read once back are kept.
  void StopWhileBehind();
  void ReadOneLine(int fd);
  // A line typed at the terminal, in the modes where Enter ends it.
  void ReadTypedLine();

  int tty_ = -1;
  // The keys are read without waiting: a read from the background stops the process, and
  // when it goes on in the foreground the read must come back for the redraw, not wait
  // for a key. tty_ where it could not be opened so.
  int keyboard_ = -1;
  int open_error_ = 0;
  int output_fd_ = STDOUT_FILENO;
  std::optional<termios> saved_modes_;
  int saved_modes_error_ = 0;
  TerminalCaps caps_;
  TextCharset charset_;
  GlyphForms glyphs_;
  ScreenModel model_;
  std::optional<LineOutput> line_;
  std::unique_ptr<TerminalRenderer> renderer_;
  std::string out_;
  std::string input_;
  std::optional<std::uint8_t> queued_key_;
  bool released_ = false;
  // The screen as it was when the keyboard was released.
  std::optional<ScreenModel> closed_model_;
  std::pair<int, int> drawn_size_;  // the size the renderer draws for
  SystemFailure failure_;
};

void TerminalConsole::Fail(int error, const char* what) {
  if (!failure_) failure_ = SystemFailure{error, what};
  out_.clear();
}

TerminalConsole::TerminalConsole(LineEndSetting text_line_ends)
    : charset_(LocaleIsUtf8() ? TextCharset::Utf8 : TextCharset::Bytes) {
  tty_ = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (tty_ < 0) {
    open_error_ = errno;
    glyphs_ = charset_ == TextCharset::Utf8 ? UnicodeGlyphForms() : AsciiGlyphForms();
  } else {
    output_fd_ = tty_;
    keyboard_ = open("/dev/tty", O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (keyboard_ < 0) keyboard_ = tty_;
    caps_ = LoadTerminalCaps(tty_);
    glyphs_ = charset_ == TextCharset::Utf8 ? UnicodeGlyphForms() : LineDrawingGlyphForms(caps_);
    termios modes{};
    if (tcgetattr(tty_, &modes) == 0) {
      saved_modes_ = modes;
      KeepTerminal(tty_, modes);
    } else {
      saved_modes_error_ = errno;
    }
  }
  line_.emplace(
      charset_, glyphs_, caps_,
      std::string(tty_ < 0 && !isatty(STDOUT_FILENO) ? PlainLineEnd(text_line_ends) : "\r\n"));
  InstallTerminalSignals();
  SetRestoreHook(RestoreTerminal);
}

TerminalConsole::~TerminalConsole() {
  if (!FullScreen()) {
    line_->Finish(out_);
    Send();
    SetScreenClosed(false);
  } else if (!ClosedScreenStands() || !TakeResizeNotice()) {
    TakeNotices();
    renderer_->Render(model_, out_);
    Send();
    // An orderly end: the cursor goes below the screen.
    SetScreenClosed(false);
  }
  // Else the terminal has moved the closed screen's rows: the cursor stays below them.
  RestoreTerminal();
  ForgetTerminal();
  SetRestoreHook(nullptr);
  RemoveTerminalSignals();
  if (keyboard_ != tty_) close(keyboard_);
  if (tty_ >= 0) close(tty_);
}

void TerminalConsole::Send() {
  if (Failed()) out_.clear();
  if (int error = WriteAll(output_fd_, out_))
    Fail(error, tty_ >= 0 ? "writing to the terminal" : "writing to the standard output");
  out_.clear();
}

void TerminalConsole::SendIfLarge() {
  if (out_.size() >= kOutputChunk) Send();
}

std::pair<int, int> TerminalConsole::TerminalSize() const {
  winsize size{};
  if (ioctl(tty_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    return {size.ws_row, size.ws_col};
  return {caps_.Lines > 0 ? caps_.Lines : 24, caps_.Columns > 0 ? caps_.Columns : 80};
}

TerminalEndBytes TerminalConsole::EndBytesBySize(bool in_place) const {
  TerminalEndBytes end;
  for (std::size_t rows = 0; rows < end.size(); ++rows)
    end[rows] = renderer_->EndBytes(static_cast<int>(rows), in_place);
  return end;
}

void TerminalConsole::ClaimTheScreen() {
  ClaimScreen(EndBytesBySize(false), EndBytesBySize(true));
}

void TerminalConsole::TakeKeyboard() {
  if (!released_) return;
  if (int error = UseTerminalModes(RawModes(*saved_modes_)))
    Fail(error, "setting the terminal modes");
  renderer_->SetLineFeedReturns(false);
  SetRedrawBytes({});
  SetScreenClosed(false);
  released_ = false;
  closed_model_.reset();
}

void TerminalConsole::GiveModesBack() {
  if (released_) return;
  if (int error = UseStartingModes()) Fail(error, "setting the terminal modes");
  const tcflag_t returns = OPOST | ONLCR;
  renderer_->SetLineFeedReturns((saved_modes_->c_oflag & returns) == returns);
  released_ = true;
}

void TerminalConsole::UpdateRedrawBytes() {
  TerminalRenderer fresh = *renderer_;
  fresh.TerminalLost();
  ScreenModel model = model_;
  std::string bytes;
  fresh.Render(model, bytes);
  SetRedrawBytes(bytes, drawn_size_.first, drawn_size_.second);
}

void TerminalConsole::ReleaseKeyboard() {
  if (!FullScreen()) {
    Send();
    return;
  }
  Flush();
  GiveModesBack();
  UpdateRedrawBytes();
  // The cursor stands where the shell will go on: no way out moves it from there.
  SetScreenClosed(true);
  closed_model_ = model_;
}

bool TerminalConsole::ClosedScreenStands() const {
  return released_ && closed_model_ && SameScreen(*closed_model_, model_);
}

void TerminalConsole::EnterFullScreen() {
  if (FullScreen() || Failed()) return;
  if (tty_ < 0) return Fail(open_error_, "no terminal for the selection screen");
  if (!saved_modes_) return Fail(saved_modes_error_, "reading the terminal modes");
  if (caps_.CursorAddress.empty()) return Fail(ENOTTY, "the terminal can't move the cursor");
  line_->Finish(out_);
  Send();
  renderer_ = std::make_unique<TerminalRenderer>(caps_, charset_, glyphs_);
  auto [rows, columns] = TerminalSize();
  renderer_->SetSize(rows, columns);
  drawn_size_ = {rows, columns};
  // Line output scrolled the model; none of that is on the cleared terminal.
  model_.TakeScrolls();
  ClaimTheScreen();
  if (int error = UseTerminalModes(RawModes(*saved_modes_)))
    Fail(error, "setting the terminal modes");
  TakeResizeNotice();
  TakeRedrawNotice();
}

void TerminalConsole::TakeNotices() {
  bool resized = TakeResizeNotice();
  bool lost = TakeRedrawNotice();
  // A resize while another job had the terminal reached that job alone: the size is read
  // again with the terminal.
  if (resized || lost) {
    auto [rows, columns] = TerminalSize();
    renderer_->SetSize(rows, columns);
    drawn_size_ = {rows, columns};
    ClaimTheScreen();
  }
  if (lost) renderer_->TerminalLost();
}

void TerminalConsole::SetTextWindow(std::int16_t left, std::int16_t top, std::int16_t right,
                                    std::int16_t bottom) {
  EnterFullScreen();
  model_.SetTextWindow(left, top, right, bottom);
}

void TerminalConsole::MoveCursor(std::int16_t column, std::int16_t row) {
  if (FullScreen()) {
    model_.MoveCursor(column, row);
    return;
  }
  // Line output moves only along the current line; the window is the whole screen.
  if (column < 1 || column > ScreenModel::kColumns) return;
  // Only from a full line does the terminal's width tell where a move back starts.
  if (tty_ >= 0 && model_.CursorColumn() > ScreenModel::kColumns)
    line_->SetTerminalColumns(TerminalSize().second);
  model_.MoveCursor(column, model_.CursorRow());
  line_->MoveToColumn(column, out_);
  SendIfLarge();
}

void TerminalConsole::ClearWindow() {
  EnterFullScreen();
  model_.ClearWindow();
}

void TerminalConsole::ClearToLineEnd() {
  EnterFullScreen();
  model_.ClearToLineEnd();
}

void TerminalConsole::InsertLine() {
  EnterFullScreen();
  model_.InsertLine();
}

void TerminalConsole::DeleteLine() {
  EnterFullScreen();
  model_.DeleteLine();
}

void TerminalConsole::Write(std::string_view text) {
  model_.Write(text);
  if (FullScreen()) return;
  line_->Write(text, out_);
  SendIfLarge();
}

void TerminalConsole::WriteLineEnd() {
  model_.WriteLineEnd();
  if (FullScreen()) return;
  model_.TakeScrolls();
  line_->WriteLineEnd(out_);
  Send();
}

void TerminalConsole::WriteFrameGlyph(FrameGlyph glyph) {
  model_.WriteGlyph(glyph);
  if (FullScreen()) return;
  line_->WriteGlyph(glyph, out_);
  SendIfLarge();
}

void TerminalConsole::Flush() {
  if (FullScreen()) {
    // Behind, nothing is drawn over the shell: the screen comes back with the terminal.
    if (!InTheForeground()) return;
    // Released with nothing new to show: the terminal keeps the final screen, wherever a
    // resize has moved its rows.
    if (ClosedScreenStands()) return;
    TakeNotices();
    renderer_->Render(model_, out_);
  }
  Send();
  if (FullScreen() && released_) UpdateRedrawBytes();
}

void TerminalConsole::StopWhileBehind() {
  while (!InTheForeground()) {
    char bytes[256];
    ssize_t got = read(keyboard_, bytes, sizeof bytes);
    if (got > 0) {
      input_.append(bytes, static_cast<std::size_t>(got));
      return;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // No stop comes (the parent ignores it, an orphaned group): it waits drawing nothing.
    return;
  }
}

bool TerminalConsole::ReadInput(int timeout_ms) {
  std::int64_t deadline = timeout_ms < 0 ? 0 : MonotonicMs() + timeout_ms;
  std::size_t had = input_.size();
  for (;;) {
    // A continue into the background (bg) comes here from the wait below.
    StopWhileBehind();
    // A resize or a continue that comes between the redraw and the wait must still wake
    // the wait: its signal is held until the wait lets it in.
    WakeSignalsHeld held;
    TakeTerminalBack();
    Flush();
    if (input_.size() > had) return true;
    timespec wait{};
    if (timeout_ms >= 0) {
      std::int64_t left = std::max<std::int64_t>(0, deadline - MonotonicMs());
      wait.tv_sec = static_cast<time_t>(left / 1000);
      wait.tv_nsec = static_cast<long>(left % 1000 * 1000000);
    }
    int ready = WaitReadable(keyboard_, timeout_ms < 0 ? nullptr : &wait, held.Previous());
    if (ready < 0 && errno != EINTR) {
      Fail(errno, "reading the keyboard");
      return false;
    }
    if (ready < 0) continue;  // a resize redraws; it is no key
    if (ready == 0) return false;
    char bytes[256];
    ssize_t got = read(keyboard_, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      Fail(got < 0 ? errno : EIO, "reading the keyboard");
      return false;
    }
    input_.append(bytes, static_cast<std::size_t>(got));
    return true;
  }
}

std::uint8_t TerminalConsole::ReadKeyByte() {
  EnterFullScreen();
  if (!Failed()) TakeKeyboard();
  if (Failed()) return pc_key::kEsc;
  if (queued_key_) {
    std::uint8_t key = *queued_key_;
    queued_key_.reset();
    return key;
  }
  for (;;) {
    if (input_.empty() && !ReadInput(-1)) return pc_key::kEsc;
    DecodedKey key = DecodeKey(input_, true);
    if (key.Outcome == KeyOutcome::NeedMore) {
      if (ReadInput(kEscapeWaitMs)) continue;
      key = DecodeKey(input_, false);
    }
    input_.erase(0, key.Consumed);
    if (key.Outcome == KeyOutcome::Break) EndRunBySignal(SIGINT);
    if (key.Outcome != KeyOutcome::Bytes) continue;
    if (key.Count == 2) queued_key_ = key.Bytes[1];
    return key.Bytes[0];
  }
}

void TerminalConsole::ReadOneLine(int fd) {
  for (;;) {
    char c = 0;
    ssize_t got = RetryInterrupted([&] { return read(fd, &c, 1); });
    if (got < 0)
      return Fail(errno, fd == tty_ ? "reading the keyboard" : "reading the standard input");
    if (got == 0 || c == '\n') return;
    // An Enter typed before the line's modes were on came as CR; with canonical input
    // turned on after it, it is read alone.
    if (c == '\r' && fd == tty_) return;
  }
}

void TerminalConsole::ReadTypedLine() {
  if (saved_modes_) {
    if (int error = UseTerminalModes(TypedLineModes(*saved_modes_)))
      return Fail(error, "setting the terminal modes");
  }
  ReadOneLine(tty_);
  if (int error = UseStartingModes()) Fail(error, "setting the terminal modes");
}

void TerminalConsole::ReadLine() {
  if (tty_ < 0) {
    line_->Finish(out_);
    Send();
    ReadOneLine(STDIN_FILENO);
    return;
  }
  if (!FullScreen()) {
    line_->Finish(out_);
    Send();
    ReadTypedLine();
    // The terminal echoed the line end.
    model_.WriteLineEnd();
    model_.TakeScrolls();
    line_->StartLine();
    return;
  }
  Flush();
  GiveModesBack();
  ReadTypedLine();
  TakeKeyboard();
  // The echo wrote over the screen.
  renderer_->Invalidate();
}

}  // namespace

std::unique_ptr<Console> OpenTerminalConsole(LineEndSetting text_line_ends) {
  std::setlocale(LC_CTYPE, "");
  return std::make_unique<TerminalConsole>(text_line_ends);
}
