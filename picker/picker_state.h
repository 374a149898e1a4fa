#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/line_end.h"
#include "base/standard_options.h"
#include "console/clock.h"
#include "console/console.h"
#include "console/terminal_files.h"
#include "picker/directory_search.h"
#include "picker/fresh_pages.h"
#include "picker/input_stream.h"
#include "picker/list_file_operations.h"

// Counts and indexes are 16-bit signed and count from 1, as the screen, the navigator's
// arithmetic and the table limits all assume; slot 0 of every 1-based array is unused.

constexpr std::int16_t MaxEntries = 1200;
constexpr std::int16_t OverflowSlot = MaxEntries + 1;
// A grid of up to 38 columns can ask for more cells than the table has names: the blank
// cells need slots past the overflow slot.
constexpr std::int16_t MaxColumns = 38;
constexpr std::int16_t TableSlots = OverflowSlot + MaxColumns;

constexpr std::size_t NameCapacity = 48;
constexpr std::size_t ArgumentCapacity = 77;
constexpr std::size_t KeptNameCapacity = 4096;

// One name of the table. Name is what is shown, ordered and searched (lower-cased once
// collected); the kept name is the name exactly as collected, which is what a list file gets.
struct NameEntry {
  std::uint8_t Selected = 0;
  std::uint8_t NameLength = 0;
  std::array<char, NameCapacity> NameBytes{};
  std::uint32_t KeptStart = 0;
  std::uint32_t KeptLength = 0;

  std::string_view Name() const { return {NameBytes.data(), NameLength}; }
  char* NameData() { return NameBytes.data(); }
};

// The name slots 1 to TableSlots, allocated once, and the bytes of the kept names.
struct NameTable {
  NameTable();

  NameEntry& operator[](std::int16_t slot) { return Slots[static_cast<std::size_t>(slot)]; }
  const NameEntry& operator[](std::int16_t slot) const {
    return Slots[static_cast<std::size_t>(slot)];
  }
  // Stores prefix + name: the shown form cut to 48 bytes, the kept form to its own capacity.
  // The overflow slot is written over and over and never shown, so it keeps no kept bytes.
  void Store(std::int16_t slot, std::string_view prefix, std::string_view name);
  void Blank(std::int16_t slot);
  std::string_view KeptName(std::int16_t slot) const;

  std::vector<NameEntry, FreshPages<NameEntry>> Slots;  // not cleared: fresh pages read as zeros
  std::string Kept;
  std::string Scratch;  // reused for prefix + name, so storing allocates nothing per name
};

struct MaskText {
  std::string Text;   // the whole argument: what is searched
  std::string Shown;  // its first 48 bytes
};

// A file named by the user, or the directory part of the names.
struct FileName {
  std::string Full;   // what is opened, searched or created
  std::string Shown;  // the cut form the screen and messages show
};

// The devices and seams the run goes through.
struct PickerDevices {
  Console* ConsoleText = nullptr;
  Clock* TimeOfDay = nullptr;
  DirectorySearch* Search = nullptr;
  ListFileOperations* ListFiles = nullptr;  // null: the real file system
  TerminalFiles* Terminal = &NoTerminalFiles();
  int StandardInputFd = 0;                // -1: closed at start
  int StandardOutputFd = 1;               // -1: closed at start
  bool StandardOutputIsTerminal = false;  // messages then go through the console
  int StandardErrorFd = 2;
  bool StandardErrorIsTerminal = false;
  // How list lines and message lines to a file or a pipe end (TextLineEndSetting()).
  LineEndSetting LineEnds = LineEndSetting::ByPlace;
};

// What the arguments ask for.
struct PickerOptions {
  bool SelectMode = false;
  bool MasksGiven = false;
  bool SingleMask = false;
  bool ListInput = false;
  bool HelpWanted = false;
  StandardOption Standard = StandardOption::None;  // "--help" or "--version": nothing else counts
  FileName OutputFileName;         // shown: at most 48 bytes; empty in full: the standard output
  FileName ListFileName;           // shown: at most 77 bytes; empty in full: the standard input
  std::vector<MaskText> MaskList;  // every mask, in order: a shell's expansion can give many
};

// The collected names and their layout on the screen. A run starts with the values given
// here: no names, no rows, no directory; the collection and the layout set the rest.
struct NameGrid {
  NameTable Names;
  std::int16_t EntryCount = 0;
  std::array<std::int16_t, MaxColumns + 2> ColumnX{};  // 1..ColumnCount, then a 0
  std::int16_t ColumnCount = 0;
  std::int16_t RowCount = 0;
  // Shown: at most 48 bytes; in full: what the list file writer puts before names.
  FileName ListDirectory;
};

// How the run ends, for the top (the error rule: base/failure.h).
struct RunOutput {
  // The exit status of an orderly end: 0, or the error number of a file named by the user
  // that could not be opened.
  int ExitStatus = 0;
  // What failed: the top reports it once the terminal is back, and its status ends the run.
  SystemFailure Failure;
  // A list or a message for the terminal after the screen: shown below it once the console
  // is closed, so the terminal scrolls every line as output of its own.
  std::vector<std::string> LinesForTerminal;
};

// The one record of the run, in the parts that the steps take.
struct PickerState {
  PickerDevices Devices;
  PickerOptions Options;
  NameGrid Grid;
  InputStream ListInputText;
  RunOutput Output;
};
