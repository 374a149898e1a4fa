/*
 * Joins the program's name and the build's version with one space.
 */
#include "base/standard_options.h"

#include "base/version.h"

std::string VersionLine(std::string_view program) {
  return std::string(program) + " " SKIMBLER_VERSION;
}
