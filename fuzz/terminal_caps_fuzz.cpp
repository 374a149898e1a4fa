// Any capability template and parameters: the formatter and its compiled form give the bytes
// that curses' tiparm gives. With the first byte odd, the rest is also a terminfo entry,
// written compiled into a scratch TERMINFO and read through LoadTerminalCaps: the caps hold
// its strings less their padding, its flags and sizes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <string_view>

#include "console/terminal_caps.h"
#include "fuzz_support.h"

// Last: term.h defines a macro for every capability name.
#include <curses.h>
#include <term.h>

namespace {

// A template that may read or set a terminfo variable: tiparm keeps some of them from call
// to call, so two calls of one template need not agree.
bool MayUseVariables(std::string_view cap) {
  for (std::size_t at = cap.find('%'); at != std::string_view::npos; at = cap.find('%', at + 1)) {
    std::size_t conversion = cap.find_first_not_of(":#. -0123456789", at + 1);
    if (conversion != std::string_view::npos && (cap[conversion] == 'P' || cap[conversion] == 'g'))
      return true;
  }
  return false;
}

// A number as tiparm reads it (an int from its slot), that faults if it is read as a
// pointer: a template the formatter took for numbers alone but tiparm reads text from is a
// crash here, not a quiet pass.
long Poisoned(int value) {
  static_assert(sizeof(long) == 8, "an int's slot holds a pointer's upper half too");
  return static_cast<long>(0xDEAD0000'00000000ULL | static_cast<std::uint32_t>(value));
}

// The reference: tiparm itself, given every parameter it may read; "" for a template that
// takes text, which the program leaves alone.
std::string Tiparm(const std::string& cap, int first, int second) {
  if (cap.empty() || TakesTextParameter(cap)) return std::string();
  const long zero = Poisoned(0);
  const char* text = tiparm(cap.c_str(), Poisoned(first), Poisoned(second), zero, zero, zero, zero,
                            zero, zero, zero);
  return text ? std::string(text) : std::string();
}

void CheckFormatted(const std::string& cap, int first, int second) {
  std::string formatted = FormatCap(cap, first, second);
  CapTemplate compiled(cap);
  std::string appended = "<";
  compiled.AppendTo(appended, first, second);
  std::size_t size = compiled.Size(first, second);
  if (MayUseVariables(cap)) return;
  std::string expected = Tiparm(cap, first, second);
  FUZZ_CHECK(formatted == expected);
  FUZZ_CHECK(appended == "<" + expected);
  FUZZ_CHECK(size == expected.size());
}

// The capabilities LoadTerminalCaps reads, by their terminfo names.
constexpr std::array<const char*, 23> kStrings = {
    "cup", "hpa",   "cuf", "cr", "csr", "ind",   "ri",    "indn",  "rin",  "il1",  "dl1", "il",
    "dl",  "clear", "el",  "sc", "rc",  "smacs", "rmacs", "enacs", "acsc", "ich1", "ich"};

struct Entry {
  std::array<std::string, kStrings.size()> Strings{};
  std::array<bool, kStrings.size()> Present{};
  bool AutoMargins = false;
  bool WrapPending = false;
  int Lines = -1;  // absent
  int Columns = -1;
};

const std::string& Text(const Entry& entry, std::string_view name) {
  for (std::size_t n = 0; n < kStrings.size(); ++n)
    if (name == kStrings[n]) return entry.Strings[n];
  std::abort();
}

Entry ReadEntry(FuzzInput& in) {
  Entry entry;
  for (std::size_t n = 0; n < kStrings.size(); ++n) {
    entry.Present[n] = in.Byte() % 4 != 0;
    if (entry.Present[n]) entry.Strings[n] = std::string(in.Field().substr(0, 200));
  }
  unsigned flags = in.Byte();
  entry.AutoMargins = (flags & 1) != 0;
  entry.WrapPending = (flags & 2) != 0;
  if (flags & 4) entry.Lines = static_cast<int>(in.Byte()) - 2;
  if (flags & 8) entry.Columns = static_cast<int>(in.Byte()) - 2;
  return entry;
}

int Index(const char* const* names, const char* name) {
  for (int n = 0; names[n] != nullptr; ++n)
    if (std::strcmp(names[n], name) == 0) return n;
  std::abort();
}

void PutShort(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// The entry in terminfo's compiled form (term(5), the legacy format).
std::string Compiled(const Entry& entry) {
  std::string names = "fuzzterm|fuzzed entry";
  names += '\0';
  std::array<int, kStrings.size()> index{};
  int string_count = 0;
  for (std::size_t n = 0; n < kStrings.size(); ++n) {
    index[n] = Index(strnames, kStrings[n]);
    string_count = std::max(string_count, index[n] + 1);
  }
  std::string table;
  std::string offsets;
  for (int s = 0; s < string_count; ++s) {
    int offset = -1;
    for (std::size_t n = 0; n < kStrings.size(); ++n) {
      if (index[n] != s || !entry.Present[n]) continue;
      offset = static_cast<int>(table.size());
      table += entry.Strings[n];
      table += '\0';
    }
    PutShort(offsets, offset);
  }
  const int bool_count = Index(boolnames, "xenl") + 1;
  const int number_count = Index(numnames, "lines") + 1;
  std::string out;
  PutShort(out, 0432);
  PutShort(out, static_cast<int>(names.size()));
  PutShort(out, bool_count);
  PutShort(out, number_count);
  PutShort(out, string_count);
  PutShort(out, static_cast<int>(table.size()));
  out += names;
  for (int b = 0; b < bool_count; ++b)
    out += static_cast<char>((b == Index(boolnames, "am") && entry.AutoMargins) ||
                             (b == Index(boolnames, "xenl") && entry.WrapPending));
  if (out.size() % 2 != 0) out += '\0';
  for (int n = 0; n < number_count; ++n)
    PutShort(out, n == Index(numnames, "lines")  ? entry.Lines
                  : n == Index(numnames, "cols") ? entry.Columns
                                                 : -1);
  return out + offsets + table;
}

std::string& ScratchTerminfo() {
  static std::string directory;
  return directory;
}

void RemoveScratchTerminfo() {
  std::string file = ScratchTerminfo() + "/f/fuzzterm";
  unlink(file.c_str());
  rmdir((ScratchTerminfo() + "/f").c_str());
  rmdir(ScratchTerminfo().c_str());
}

TerminalCaps Load(const Entry& entry) {
  std::string bytes = Compiled(entry);
  std::string file = ScratchTerminfo() + "/f/fuzzterm";
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  close(fd);
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  TerminalCaps caps = LoadTerminalCaps(null);
  close(null);
  return caps;
}

// The padding rule written as a pattern: each "$<...>" goes.
std::string Unpadded(const std::string& text) {
  static const std::regex kPadding(R"(\$<[^>]*>)");
  return std::regex_replace(text, kPadding, "");
}

void CheckLoaded(const Entry& entry, const TerminalCaps& caps) {
  auto loaded = [&](std::string_view name) { return Unpadded(Text(entry, name)); };
  // No cup: the entry's caps all the same, and the console then draws no screen.
  FUZZ_CHECK(caps.CursorAddress == loaded("cup"));
  FUZZ_CHECK(caps.ColumnAddress == loaded("hpa"));
  FUZZ_CHECK(caps.CursorRight == loaded("cuf"));
  FUZZ_CHECK(caps.CarriageReturn == loaded("cr"));
  FUZZ_CHECK(caps.ScrollRegion == loaded("csr"));
  FUZZ_CHECK(caps.ScrollForward == loaded("ind"));
  FUZZ_CHECK(caps.ScrollReverse == loaded("ri"));
  FUZZ_CHECK(caps.ScrollForwardN == loaded("indn"));
  FUZZ_CHECK(caps.ScrollReverseN == loaded("rin"));
  FUZZ_CHECK(caps.InsertLine == loaded("il1"));
  FUZZ_CHECK(caps.DeleteLine == loaded("dl1"));
  FUZZ_CHECK(caps.InsertLines == loaded("il"));
  FUZZ_CHECK(caps.DeleteLines == loaded("dl"));
  FUZZ_CHECK(caps.ClearScreen == loaded("clear"));
  FUZZ_CHECK(caps.ClearToLineEnd == loaded("el"));
  FUZZ_CHECK(caps.SaveCursor == loaded("sc"));
  FUZZ_CHECK(caps.RestoreCursor == loaded("rc"));
  FUZZ_CHECK(caps.EnterLineDrawing == loaded("smacs"));
  FUZZ_CHECK(caps.ExitLineDrawing == loaded("rmacs"));
  FUZZ_CHECK(caps.EnableLineDrawing == loaded("enacs"));
  FUZZ_CHECK(caps.LineDrawingPairs == Text(entry, "acsc"));
  // An ISO 2022 terminal is put on G0 as ASCII, shifted in; any other takes its rmacs.
  bool iso2022 = loaded("cup").starts_with("\x1b[") ||
                 loaded("smacs").find("\x1b(") != std::string::npos ||
                 loaded("smacs").find('\x0e') != std::string::npos ||
                 loaded("enacs").find("\x1b)") != std::string::npos;
  FUZZ_CHECK(caps.NormalCharset == (iso2022 ? std::string("\x0f\x1b(B") : loaded("rmacs")));
  if (!loaded("ich1").empty())
    FUZZ_CHECK(caps.InsertCharacter == loaded("ich1"));
  else if (!MayUseVariables(loaded("ich")))
    FUZZ_CHECK(caps.InsertCharacter == Tiparm(loaded("ich"), 1, 0));
  FUZZ_CHECK(caps.AutoMargins == entry.AutoMargins);
  FUZZ_CHECK(caps.WrapPending == entry.WrapPending);
  // Where the entry has no size, curses may put in its own.
  if (entry.Lines > 0) FUZZ_CHECK(caps.Lines == entry.Lines);
  if (entry.Columns > 0) FUZZ_CHECK(caps.Columns == entry.Columns);
  FUZZ_CHECK(caps.Lines >= 0 && caps.Columns >= 0);
}

// Two bytes, low first, as a signed number.
int Parameter(FuzzInput& in) {
  unsigned low = in.Byte();
  unsigned high = in.Byte();
  return static_cast<std::int16_t>(low | high << 8);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/skimbler-terminfo-XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  ScratchTerminfo() = pattern;
  if (mkdir((ScratchTerminfo() + "/f").c_str(), 0755) != 0) std::abort();
  std::atexit(RemoveScratchTerminfo);
  setenv("TERMINFO", pattern, 1);
  setenv("TERM", "fuzzterm", 1);
  // The entry's own size, not the environment's.
  unsetenv("LINES");
  unsetenv("COLUMNS");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in{{reinterpret_cast<const char*>(data), size}};
  bool with_entry = (in.Byte() & 1) != 0;
  std::string cap(in.Field());
  // Parameters as a screen update gives them: rows, columns and counts, and negatives.
  int first = Parameter(in);
  int second = Parameter(in);
  CheckFormatted(cap, first, second);
  if (!with_entry) return 0;
  Entry entry = ReadEntry(in);
  TerminalCaps caps = Load(entry);
  CheckLoaded(entry, caps);
  for (const std::string* loaded : {&caps.CursorAddress, &caps.ScrollRegion, &caps.CursorRight,
                                    &caps.ColumnAddress, &caps.InsertLines})
    CheckFormatted(*loaded, first, second);
  return 0;
}
