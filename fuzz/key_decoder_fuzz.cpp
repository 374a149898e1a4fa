// Any terminal input: decoding always makes progress and gives at most two PC bytes a key.
// And a round trip: the input read as a series of keys, each sent as one of the byte
// sequences terminals send for it, decodes back to the keys' PC bytes.
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "fuzz_support.h"

namespace {

struct DecodedSeries {
  std::vector<std::uint8_t> Bytes;
  int Breaks = 0;
};

// As the console reads: a sequence cut at the end of what came is finished by the wait.
DecodedSeries DecodeAll(std::string_view input) {
  DecodedSeries series;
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
      series.Bytes.insert(series.Bytes.end(), key.Bytes.begin(), key.Bytes.begin() + key.Count);
    }
    if (key.Outcome == KeyOutcome::Break) ++series.Breaks;
    input.remove_prefix(key.Consumed);
  }
  return series;
}

// A key: what the PC gives for it (empty: nothing, as for a key it lacks), and what
// terminals send (xterm in both cursor modes, VT220, the Linux console, rxvt).
struct Key {
  std::vector<std::uint8_t> Pc;
  std::vector<std::string> Sent;
};

std::vector<std::uint8_t> Ext(int scan) {
  return {0, static_cast<std::uint8_t>(scan)};
}

std::vector<Key> KeyTable() {
  std::vector<Key> keys = {
      {{13}, {"\r", "\x1bOM"}},
      {{10}, {"\n"}},
      {{8}, {"\x7f", "\b"}},
      {{9}, {"\t"}},
      {Ext(15), {"\x1b[Z"}},
      {Ext(3), {std::string(1, '\0')}},
      {Ext(71), {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~", "\x1b[1;2H"}},
      {Ext(72), {"\x1b[A", "\x1bOA", "\x1b[1;2A"}},
      {Ext(73), {"\x1b[5~"}},
      {Ext(75), {"\x1b[D", "\x1bOD"}},
      {Ext(77), {"\x1b[C", "\x1bOC"}},
      {Ext(79), {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"}},
      {Ext(80), {"\x1b[B", "\x1bOB", "\x1b[b"}},
      {Ext(81), {"\x1b[6~", "\x1b[6;2~"}},
      {Ext(82), {"\x1b[2~"}},
      {Ext(83), {"\x1b[3~"}},
      {Ext(59), {"\x1bOP", "\x1b[11~", "\x1b[[A"}},
      {Ext(60), {"\x1bOQ", "\x1b[12~", "\x1b[[B"}},
      {Ext(61), {"\x1bOR", "\x1b[13~", "\x1b[[C"}},
      {Ext(62), {"\x1bOS", "\x1b[14~", "\x1b[[D"}},
      {Ext(63), {"\x1b[15~", "\x1b[[E"}},
      {Ext(64), {"\x1b[17~"}},
      {Ext(65), {"\x1b[18~"}},
      {Ext(66), {"\x1b[19~"}},
      {Ext(67), {"\x1b[20~"}},
      {Ext(68), {"\x1b[21~"}},
      {Ext(133), {"\x1b[23~"}},
      {Ext(134), {"\x1b[24~"}},
      {Ext(115), {"\x1b[1;5D", "\x1bOd"}},
      {Ext(116), {"\x1b[1;5C", "\x1bOc"}},
      {Ext(117), {"\x1b[1;5F", "\x1b[8^", "\x1b[4;5~"}},
      {Ext(118), {"\x1b[6;5~", "\x1b[6^"}},
      {Ext(119), {"\x1b[1;5H", "\x1b[7^"}},
      {Ext(132), {"\x1b[5;5~", "\x1b[5^"}},
      // Keys the PC has no bytes for: Alt with an arrow, Ctrl with F1, Alt with '!'.
      {{}, {"\x1b[1;3A", "\x1b[1;5P", "\x1b[11;5~", "\x1b!", "\x1b[200~", "\x1b[?1;2c"}},
  };
  // Alt with a letter, in either case, and with a digit. Alt-O alone is left to the end:
  // ESC O starts the SS3 keys.
  const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
  const int letter_scans[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                              33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  for (std::size_t k = 0; k < letters.size(); ++k) {
    if (letters[k] == 'o') continue;
    char upper = static_cast<char>(letters[k] - 'a' + 'A');
    keys.push_back(
        {Ext(letter_scans[k]), {std::string("\x1b") + letters[k], std::string("\x1b") + upper}});
  }
  for (int d = 1; d <= 10; ++d)
    keys.push_back({Ext(119 + d), {std::string("\x1b") + static_cast<char>('0' + d % 10)}});
  // Ctrl with a letter, but Ctrl-C (the break), Ctrl-[ (ESC) and the ones above.
  for (int c = 1; c <= 26; ++c)
    if (c != 3 && c != 8 && c != 9 && c != 10 && c != 13)
      keys.push_back({{static_cast<std::uint8_t>(c)}, {std::string(1, static_cast<char>(c))}});
  for (int c = 28; c <= 31; ++c)
    keys.push_back({{static_cast<std::uint8_t>(c)}, {std::string(1, static_cast<char>(c))}});
  return keys;
}

const std::vector<Key>& Keys() {
  static const std::vector<Key> keys = KeyTable();
  return keys;
}

// A typed character: printable ASCII, or a UTF-8 character of 2 to 4 bytes from the input.
std::string TypedCharacter(FuzzInput& in, std::vector<std::uint8_t>& pc) {
  unsigned kind = in.Byte() % 4;
  std::string bytes;
  if (kind == 0) {
    bytes += static_cast<char>(0x20 + in.Byte() % 95);
  } else {
    char32_t c = kind == 1   ? 0x80 + in.Byte() * 7 % 0x780
                 : kind == 2 ? 0x800 + (in.Byte() << 8 | in.Byte()) % 0xF800
                             : 0x10000 + (in.Byte() << 12 | in.Byte() << 4) % 0x100000;
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xE000;
    if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | c >> 6);
    } else if (c < 0x10000) {
      bytes += static_cast<char>(0xE0 | c >> 12);
      bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | c >> 18);
      bytes += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    }
    if (c >= 0x80) bytes += static_cast<char>(0x80 | (c & 0x3F));
  }
  pc.insert(pc.end(), bytes.begin(), bytes.end());
  return bytes;
}

void CheckRoundTrip(FuzzInput in) {
  std::string sent;
  std::vector<std::uint8_t> expected;
  int breaks = 0;
  while (!in.rest.empty()) {
    unsigned pick = in.Byte();
    if (pick < 64) {
      sent += TypedCharacter(in, expected);
    } else if (pick < 68) {
      sent += '\x03';
      ++breaks;
    } else {
      const Key& key = Keys()[pick % Keys().size()];
      sent += key.Sent[in.Byte() % key.Sent.size()];
      expected.insert(expected.end(), key.Pc.begin(), key.Pc.end());
    }
  }
  // Esc alone, or Alt with O, can only be told from a sequence's start by the wait: last.
  unsigned last = in.Byte();
  if (last % 3 == 1) {
    sent += '\x1b';
    expected.push_back(27);
  } else if (last % 3 == 2) {
    sent += "\x1bO";
    expected.insert(expected.end(), {0, 24});
  }
  DecodedSeries got = DecodeAll(sent);
  FUZZ_CHECK(got.Bytes == expected);
  FUZZ_CHECK(got.Breaks == breaks);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  DecodeAll(input);
  CheckRoundTrip(FuzzInput{input});
  return 0;
}
