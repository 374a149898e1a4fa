#include "picker/text_cut.h"

#include "console/display_text.h"

namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

std::string_view CutText(std::string_view text, std::size_t capacity) {
  if (text.size() <= capacity) return text;
  std::size_t cut = capacity;
  // Only a character that straddles the cut is at stake: find its lead byte.
  std::size_t lead = cut;
  while (lead > 0 && cut - lead < 3 && IsContinuation(static_cast<unsigned char>(text[lead])))
    --lead;
  if (lead < cut && lead + Utf8SequenceLength(text.substr(lead)) > cut) cut = lead;
  return text.substr(0, cut);
}
