// Any pattern and name: matching terminates and obeys the rules that hold for every name.
#include <string>

#include "fuzz_support.h"
#include "picker/wildcard.h"

namespace {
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
  std::string_view pattern = in.Field();
  std::string_view name = in.rest;

  bool matches = MatchesPattern(pattern, name);
  FUZZ_CHECK(MatchesPattern(Upper(pattern), name) == matches);
  FUZZ_CHECK(MatchesPattern(pattern, Upper(name)) == matches);
  FUZZ_CHECK(MatchesPattern("*.*", name));
  if (!HasWildcard(name)) FUZZ_CHECK(MatchesPattern(name, name));

  SearchPath split = SplitSearchPath(pattern);
  FUZZ_CHECK(split.Pattern.find_first_of("/\\:") == std::string::npos);
  return 0;
}
