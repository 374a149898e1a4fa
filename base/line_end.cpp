/*
 * Picks LF or CR LF for text output. A setting of lf or crlf wins outright; without one, the file
 * type behind the descriptor decides. TextLineEnd joins both steps, passing the environment's
 * setting on to fstat's answer.
 */
#include "base/line_end.h"

#include <sys/stat.h>

#include <cstdlib>

LineEndSetting LineEndSettingFor(const char* value) {
  if (value == nullptr) return LineEndSetting::ByPlace;
  std::string_view text(value);
  if (text == "lf") return LineEndSetting::Lf;
  if (text == "crlf") return LineEndSetting::CrLf;
  return LineEndSetting::ByPlace;
}

LineEndSetting TextLineEndSetting() {
  // Initialised on the first call, so a later change to the environment has no effect.
  static const LineEndSetting setting = LineEndSettingFor(std::getenv("SKIMBLER_LINE_END"));
  return setting;
}

std::string_view LineEndForPlace(LineEndSetting setting, mode_t mode) {
  if (setting == LineEndSetting::Lf) return "\n";
  if (setting == LineEndSetting::CrLf) return "\r\n";
  return S_ISFIFO(mode) || S_ISSOCK(mode) ? "\n" : "\r\n";
}

std::string_view LineEndFor(LineEndSetting setting, int fd) {
  struct stat status {};
  // A descriptor that cannot be looked at fails its write as well; the end does not matter.
  if (fstat(fd, &status) != 0) status.st_mode = S_IFREG;
  return LineEndForPlace(setting, status.st_mode);
}

std::string_view TextLineEnd(int fd) {
  return LineEndFor(TextLineEndSetting(), fd);
}
