#pragma once

#include <strings.h>

#include <string>

// "con", in any case, names the terminal, for reading a list as for writing one.
inline bool IsConsoleName(const std::string& name) {
  return strcasecmp(name.c_str(), "con") == 0;
}
