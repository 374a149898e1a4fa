#pragma once

#include <string>
#include <string_view>

// The two long options that every POSIX tool answers, wherever they stand on the command line.
enum class StandardOption { None, Help, Version };

// The first "--help" or "--version" among the arguments. Compared whole: "./--help" is a file.
template <typename Arguments>
StandardOption FindStandardOption(const Arguments& args) {
  for (const auto& arg : args) {
    if (arg == "--help") return StandardOption::Help;
    if (arg == "--version") return StandardOption::Version;
  }
  return StandardOption::None;
}

// "PROGRAM VERSION", the version of this build, without a line end.
std::string VersionLine(std::string_view program);
