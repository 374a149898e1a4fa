#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/standard_options.h"
#include "picker/file_name.h"

constexpr std::size_t kArgumentCapacity = 77;

struct MaskText {
  std::string Text;   // the whole argument: what is searched
  std::string Shown;  // its first 48 bytes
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
