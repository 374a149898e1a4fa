#include "picker/text_cut.h"

namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Length of the UTF-8 sequence that a lead byte announces, or 1 for anything else.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

}  // namespace

std::string_view CutText(std::string_view text, std::size_t capacity) {
  if (text.size() <= capacity) return text;
  std::size_t cut = capacity;
  // Only a character that straddles the cut is at stake: find its lead byte.
  std::size_t lead = cut;
  while (lead > 0 && cut - lead < 3 && IsContinuation(static_cast<unsigned char>(text[lead])))
    --lead;
  if (lead < cut) {
    std::size_t length = SequenceLength(static_cast<unsigned char>(text[lead]));
    bool whole = lead + length <= text.size();
    for (std::size_t i = lead + 1; whole && i < lead + length; ++i)
      whole = IsContinuation(static_cast<unsigned char>(text[i]));
    if (length > 1 && whole && lead + length > cut) cut = lead;
  }
  return text.substr(0, cut);
}
