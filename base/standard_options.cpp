/*
 * Builds the version text; a build without the version macro stops here.
 */
#include "base/standard_options.h"

#ifndef SKIMBLER_VERSION
#error "SKIMBLER_VERSION must come from the build: the project's version"
#endif

std::string VersionLine(std::string_view program) {
  return std::string(program) + " " SKIMBLER_VERSION;
}
