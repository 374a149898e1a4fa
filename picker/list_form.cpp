/*
 * Maps a setting's text to a list form, and a form with a file's mode to the bytes ending each
 * name.
 */
#include "picker/list_form.h"

#include <sys/stat.h>

using namespace std::string_view_literals;

ListForm ListFormFor(const char* value) {
  if (value == nullptr) return ListForm::ByPlace;
  std::string_view text(value);
  if (text == "lf") return ListForm::Lf;
  if (text == "crlf") return ListForm::CrLf;
  if (text == "nul") return ListForm::Nul;
  return ListForm::ByPlace;
}

std::string_view NameEndForPlace(ListForm form, mode_t mode) {
  if (form == ListForm::Lf) return "\n";
  if (form == ListForm::CrLf) return "\r\n";
  // Without the sv suffix the view's length would be counted up to the NUL, giving an empty end.
  if (form == ListForm::Nul) return "\0"sv;
  return S_ISFIFO(mode) || S_ISSOCK(mode) ? "\n" : "\r\n";
}
