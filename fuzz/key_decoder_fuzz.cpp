// Any terminal input: decoding always makes progress and gives at most two PC bytes a key.
#include "console/key_decoder.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    DecodedKey key = DecodeKey(input, true);
    if (key.Outcome == KeyOutcome::NeedMore) {
      FUZZ_CHECK(key.Consumed == 0);
      key = DecodeKey(input, false);  // the wait ran out
      FUZZ_CHECK(key.Outcome != KeyOutcome::NeedMore);
    }
    FUZZ_CHECK(key.Consumed > 0 && key.Consumed <= input.size());
    if (key.Outcome == KeyOutcome::Bytes) {
      FUZZ_CHECK(key.Count == 1 || key.Count == 2);
      if (key.Count == 2) FUZZ_CHECK(key.Bytes[0] == 0);
    }
    input.remove_prefix(key.Consumed);
  }
  return 0;
}
