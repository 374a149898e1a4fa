// Any pattern and name: matching terminates and obeys the rules that hold for every name.
#include <string>

#include "fuzz_support.h"
#include "picker/directory_search.h"
#include "picker/wildcard.h"

namespace {
// Only ASCII letters change and bytes above 127 stay as they are, so the case checks below claim
// nothing about accented letters.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}
bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in{{reinterpret_cast<const char*>(data), size}};
  std::uint8_t attributes = static_cast<std::uint8_t>(in.Byte());
  std::uint16_t filter = static_cast<std::uint16_t>(in.Byte());
  std::string_view pattern = in.Field();
  std::string_view name = in.rest;

  bool matches = MatchesPattern(pattern, name);
  FUZZ_CHECK(MatchesPattern(Upper(pattern), name) == matches);
  FUZZ_CHECK(MatchesPattern(pattern, Upper(name)) == matches);
  FUZZ_CHECK(MatchesPattern("*.*", name));
  // A name holding "*" or "?" is left out, since as a pattern those characters stand for other
  // text rather than for themselves.
  if (!HasWildcard(name)) FUZZ_CHECK(MatchesPattern(name, name));

  SearchPath split = SplitSearchPath(pattern);
  FUZZ_CHECK(split.Pattern.find_first_of("/\\:") == std::string::npos);

  bool passes = PassesFilter(attributes, filter);
  // The volume label stays out of this mask, so attributes of 0x08 alone trigger neither check
  // below: the first needs a special bit, the second no label.
  constexpr std::uint8_t kSpecial = attribute::kHidden | attribute::kSystem | attribute::kDirectory;
  if ((attributes & kSpecial & ~filter) != 0) FUZZ_CHECK(!passes);
  if ((attributes & (kSpecial | attribute::kVolumeLabel)) == 0) FUZZ_CHECK(passes);
  return 0;
}
