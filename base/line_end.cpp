/*
 * Turns the environment value into a setting, then the setting and a file type into a line end; a
 * fixed setting wins, and only ByPlace goes by the type.
 */
#include "base/line_end.h"

LineEndSetting LineEndSettingFor(const char* value) {
  if (value == nullptr) return LineEndSetting::ByPlace;
  std::string_view text(value);
  if (text == "lf") return LineEndSetting::Lf;
  if (text == "crlf") return LineEndSetting::CrLf;
  return LineEndSetting::ByPlace;
}

std::string_view LineEndForPlace(LineEndSetting setting, mode_t mode) {
  if (setting == LineEndSetting::Lf) return "\n";
  if (setting == LineEndSetting::CrLf) return "\r\n";
  return S_ISFIFO(mode) || S_ISSOCK(mode) ? "\n" : "\r\n";
}

std::string_view LineEndForLook(LineEndSetting setting, int error, const struct stat& status) {
  // After a failed look status holds nothing to go by, so the type of a regular file takes its
  // place.
  return LineEndForPlace(setting, error == 0 ? status.st_mode : S_IFREG);
}
