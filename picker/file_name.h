#pragma once

#include <cstddef>
#include <string>

// What the screen and the messages show of a name, an output file name, a mask or the
// names' directory: its first 48 bytes.
constexpr std::size_t kNameCapacity = 48;

// A file named by the user, or the directory part of the names.
struct FileName {
  std::string Full;   // what is opened, searched or created
  std::string Shown;  // the cut form the screen and messages show
};
