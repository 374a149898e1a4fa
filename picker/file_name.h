#pragma once

#include <string>

// A file named by the user, or the directory part of the names.
struct FileName {
  std::string Full;   // what is opened, searched or created
  std::string Shown;  // the cut form the screen and messages show
};
