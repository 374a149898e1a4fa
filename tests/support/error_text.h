#pragma once

#include <cstring>
#include <string>
#include <string_view>

// The end of a runtime error report: the error's number, what failed, and the C library's
// own text for that error (strerror), whatever library the programs run on.
inline std::string ErrorText(int error, std::string_view doing) {
  return std::to_string(error) + ": " + std::string(doing) + ": " + std::strerror(error);
}

// A program's runtime error report, without its line end.
inline std::string RuntimeErrorReport(std::string_view program, int error, std::string_view doing) {
  return std::string(program) + ": runtime error " + ErrorText(error, doing);
}
