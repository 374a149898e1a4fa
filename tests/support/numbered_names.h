#pragma once

#include <cstdio>
#include <string>
#include <vector>

// name0001.txt, name0002.txt, ...: twelve characters, so that a select-mode grid of them has
// four columns.
inline std::string NumberedName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "name%04d.txt", i);
  return name;
}

inline std::vector<std::string> NumberedNames(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(NumberedName(i));
  return names;
}
