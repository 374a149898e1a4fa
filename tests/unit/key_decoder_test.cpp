/*
 * Feeds terminal input to DecodeKey and checks which PC key bytes come out and how much input was
 * used. An ordinary key gives one byte, an extended key gives 0 followed by a second byte, and a
 * sequence with no PC equivalent gives nothing but is still consumed. The flag MoreMayCome decides
 * what an unfinished sequence means: wait while it is true, settle for what is there once it is
 * false. A caller must drop exactly the consumed bytes before the next call, as the last test
 * does.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct KeyCase {
  const char* Label;
  std::string Input;
  bool MoreMayCome;
  DecodedKey Expected;
};

DecodedKey Byte(std::size_t consumed, std::uint8_t b) {
  return DecodedKey{KeyOutcome::Bytes, consumed, {b, 0}, 1};
}
// The leading 0 marks an extended key, and the second byte tells which one.
DecodedKey Ext(std::size_t consumed, std::uint8_t scan) {
  return DecodedKey{KeyOutcome::Bytes, consumed, {0, scan}, 2};
}
DecodedKey None(std::size_t consumed) {
  return DecodedKey{KeyOutcome::Nothing, consumed, {}, 0};
}
// Relies on the member defaults of DecodedKey being the result that asks for more input.
DecodedKey More() {
  return DecodedKey{};
}
DecodedKey Break() {
  return DecodedKey{KeyOutcome::Break, 1, {}, 0};
}

std::string Describe(const DecodedKey& k) {
  // Indexed by the outcome's numeric value, so the names have to stay in the order of the
  // enumerators.
  static const char* const kNames[] = {"NeedMore", "Bytes", "Nothing", "Break"};
  std::string s = kNames[static_cast<int>(k.Outcome)];
  s += " consumed=" + std::to_string(k.Consumed);
  // Only the first Count bytes are compared; whatever else the array holds is ignored. Numbers are
  // printed so that a 0 byte is visible.
  for (int i = 0; i < k.Count; ++i) s += " " + std::to_string(k.Bytes[static_cast<std::size_t>(i)]);
  return s;
}

void ExpectCases(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    DecodedKey got = DecodeKey(c.Input, c.MoreMayCome);
    EXPECT_EQ(Describe(got), Describe(c.Expected)) << c.Label;
  }
}

TEST(KeyDecoderTest, PlainBytes) {
  // Ctrl-@ sends a 0 byte, which alone would look like the start of an extended key, so it becomes
  // 0 and 3. Its input is built with std::string(1, '\0') because a literal would convert to an
  // empty string. Multibyte UTF-8 passes through one byte per call.
  ExpectCases({
      {"letter", "a", true, Byte(1, 'a')},
      {"only the first byte", "ab", true, Byte(1, 'a')},
      {"Enter is CR", "\r", true, Byte(1, 13)},
      {"Ctrl-J is 10, not Enter", "\n", true, Byte(1, 10)},
      {"DEL is Backspace", "\x7f", true, Byte(1, 8)},
      {"BS is Backspace", "\b", true, Byte(1, 8)},
      {"Tab", "\t", true, Byte(1, 9)},
      {"Ctrl-A", "\x01", true, Byte(1, 1)},
      {"Ctrl-S arrives", "\x13", true, Byte(1, 19)},
      {"Ctrl-Z arrives", "\x1a", true, Byte(1, 26)},
      {"Ctrl-C is the break request", "\x03", true, Break()},
      {"Ctrl-@ is extended 3, never a lone 0", std::string(1, '\0'), true, Ext(1, 3)},
      {"UTF-8 lead byte by itself", "\xc3\xb6", true, Byte(1, 0xc3)},
      {"UTF-8 continuation byte", "\xb6", true, Byte(1, 0xb6)},
      {"space", " ", true, Byte(1, 32)},
  });
}

TEST(KeyDecoderTest, EscapeAloneWaitsThenIsEsc) {
  // Where ESC cannot begin a sequence with the byte after it, only the ESC is consumed. The rest
  // stays for the next call, so ESC followed by Ctrl-C still gives Break, and ESC ESC [ A gives
  // Esc and then Up.
  ExpectCases({
      {"lone ESC may start a sequence", "\x1b", true, More()},
      {"lone ESC after the wait", "\x1b", false, Byte(1, 27)},
      {"ESC ESC: the first is Esc", "\x1b\x1b", true, Byte(1, 27)},
      {"ESC ESC [ A: Esc, then Up on the next call", "\x1b\x1b[A", true, Byte(1, 27)},
      {"ESC then Enter", "\x1b\r", true, Byte(1, 27)},
      {"ESC then Ctrl-C keeps the break", "\x1b\x03", true, Byte(1, 27)},
      {"ESC then a UTF-8 byte", "\x1b\xc3\xb6", true, Byte(1, 27)},
      {"empty input", "", true, More()},
  });
}

TEST(KeyDecoderTest, CursorAndEditKeysInEveryForm) {
  // Terminals send the same key in different forms, so several inputs share one result. Shift on a
  // cursor key is dropped: a modifier of 2 still gives 72 for Up. The consumed count covers the
  // sequence alone and leaves the xyz after Down in place.
  ExpectCases({
      {"Up CSI", "\x1b[A", true, Ext(3, 72)},
      {"Down CSI", "\x1b[B", true, Ext(3, 80)},
      {"Right CSI", "\x1b[C", true, Ext(3, 77)},
      {"Left CSI", "\x1b[D", true, Ext(3, 75)},
      {"Up SS3", "\x1bOA", true, Ext(3, 72)},
      {"Down SS3", "\x1bOB", true, Ext(3, 80)},
      {"Right SS3", "\x1bOC", true, Ext(3, 77)},
      {"Left SS3", "\x1bOD", true, Ext(3, 75)},
      {"Home CSI H", "\x1b[H", true, Ext(3, 71)},
      {"Home SS3 H", "\x1bOH", true, Ext(3, 71)},
      {"Home VT220", "\x1b[1~", true, Ext(4, 71)},
      {"Home rxvt", "\x1b[7~", true, Ext(4, 71)},
      {"End CSI F", "\x1b[F", true, Ext(3, 79)},
      {"End SS3 F", "\x1bOF", true, Ext(3, 79)},
      {"End VT220", "\x1b[4~", true, Ext(4, 79)},
      {"End rxvt", "\x1b[8~", true, Ext(4, 79)},
      {"PgUp", "\x1b[5~", true, Ext(4, 73)},
      {"PgDn", "\x1b[6~", true, Ext(4, 81)},
      {"Insert", "\x1b[2~", true, Ext(4, 82)},
      {"Delete", "\x1b[3~", true, Ext(4, 83)},
      {"Shift-Tab", "\x1b[Z", true, Ext(3, 15)},
      {"Shift with Up is Up", "\x1b[1;2A", true, Ext(6, 72)},
      {"rxvt Shift with Up is Up", "\x1b[a", true, Ext(3, 72)},
      {"followed by more keys", "\x1b[Bxyz", true, Ext(3, 80)},
  });
}

TEST(KeyDecoderTest, CtrlCombinations) {
  // In the xterm form the modifier is 1 plus a bit sum in which Ctrl counts 4, hence the 5; rxvt
  // uses a lowercase final or ^ instead. A combination without a PC code still consumes all its
  // bytes, or its tail would arrive as typed text.
  ExpectCases({
      {"Ctrl-Left", "\x1b[1;5D", true, Ext(6, 115)},
      {"Ctrl-Right", "\x1b[1;5C", true, Ext(6, 116)},
      {"Ctrl-End", "\x1b[1;5F", true, Ext(6, 117)},
      {"Ctrl-PgDn", "\x1b[6;5~", true, Ext(6, 118)},
      {"Ctrl-Home", "\x1b[1;5H", true, Ext(6, 119)},
      {"Ctrl-PgUp", "\x1b[5;5~", true, Ext(6, 132)},
      {"Ctrl-Left SS3 modifier", "\x1bO5D", true, Ext(4, 115)},
      {"rxvt Ctrl-Left", "\x1bOd", true, Ext(3, 115)},
      {"rxvt Ctrl-Right", "\x1bOc", true, Ext(3, 116)},
      {"rxvt Ctrl-Home", "\x1b[7^", true, Ext(4, 119)},
      {"rxvt Ctrl-End", "\x1b[8^", true, Ext(4, 117)},
      {"rxvt Ctrl-PgUp", "\x1b[5^", true, Ext(4, 132)},
      {"rxvt Ctrl-PgDn", "\x1b[6^", true, Ext(4, 118)},
      {"Ctrl-Up has no PC byte here", "\x1b[1;5A", true, None(6)},
      {"Alt-Left has none", "\x1b[1;3D", true, None(6)},
      {"Ctrl-Delete has none", "\x1b[3;5~", true, None(6)},
  });
}

TEST(KeyDecoderTest, FunctionKeys) {
  // The VT220 numbers skip 16 and 22, so they do not map by one fixed offset: 15 gives 63, but 17
  // gives 64. F11 and F12 do not follow on from F10's 68 either; they are 133 and 134.
  ExpectCases({
      {"F1 SS3", "\x1bOP", true, Ext(3, 59)},
      {"F2 SS3", "\x1bOQ", true, Ext(3, 60)},
      {"F3 SS3", "\x1bOR", true, Ext(3, 61)},
      {"F4 SS3", "\x1bOS", true, Ext(3, 62)},
      {"F1 VT220", "\x1b[11~", true, Ext(5, 59)},
      {"F4 VT220", "\x1b[14~", true, Ext(5, 62)},
      {"F5", "\x1b[15~", true, Ext(5, 63)},
      {"16 is no key", "\x1b[16~", true, None(5)},
      {"F6", "\x1b[17~", true, Ext(5, 64)},
      {"F10", "\x1b[21~", true, Ext(5, 68)},
      {"22 is no key", "\x1b[22~", true, None(5)},
      {"F11", "\x1b[23~", true, Ext(5, 133)},
      {"F12", "\x1b[24~", true, Ext(5, 134)},
      {"linux F1", "\x1b[[A", true, Ext(4, 59)},
      {"linux F5", "\x1b[[E", true, Ext(4, 63)},
      {"linux F-something else", "\x1b[[Z", true, None(4)},
      {"Shift-F1 has none", "\x1b[1;2P", true, None(6)},
      {"Shift-F5 has none", "\x1b[15;2~", true, None(7)},
  });
}

TEST(KeyDecoderTest, AltWithLettersAndDigits) {
  // The codes follow the keyboard rows, not the alphabet: q is 16, a is 30 and z is 44, and 0
  // comes after 9 with 129. ESC O also begins the SS3 sequences, so it can mean Alt-O only when
  // nothing more will come.
  ExpectCases({
      {"Alt-q", "\x1bq", true, Ext(2, 16)},
      {"Alt-p", "\x1bp", true, Ext(2, 25)},
      {"Alt-a",
       "\x1b"
       "a",
       true, Ext(2, 30)},
      {"Alt-l", "\x1bl", true, Ext(2, 38)},
      {"Alt-z", "\x1bz", true, Ext(2, 44)},
      {"Alt-m", "\x1bm", true, Ext(2, 50)},
      {"Alt-S either case", "\x1bS", true, Ext(2, 31)},
      {"Alt-s", "\x1bs", true, Ext(2, 31)},
      {"Alt-1",
       "\x1b"
       "1",
       true, Ext(2, 120)},
      {"Alt-9",
       "\x1b"
       "9",
       true, Ext(2, 128)},
      {"Alt-0",
       "\x1b"
       "0",
       true, Ext(2, 129)},
      {"Alt-O after the wait", "\x1bO", false, Ext(2, 24)},
      {"Alt-period has no PC byte", "\x1b.", true, None(2)},
  });
}

TEST(KeyDecoderTest, KeypadInApplicationMode) {
  // Each final byte is the key's ASCII code plus 0x40: p is 0x70 and gives 0x30, the digit 0,
  // while M is 0x4d and gives 13.
  ExpectCases({
      {"keypad Enter", "\x1bOM", true, Byte(3, 13)},
      {"keypad 0", "\x1bOp", true, Byte(3, '0')},
      {"keypad 9", "\x1bOy", true, Byte(3, '9')},
      {"keypad minus", "\x1bOm", true, Byte(3, '-')},
  });
}

TEST(KeyDecoderTest, UnfinishedSequencesWaitThenGiveNothing) {
  // The same bytes give two results: while more may come nothing is consumed, so the sequence can
  // still be completed; after the wait they are all consumed without giving a key. In the rxvt
  // form the $ does not end the sequence, so the decoder keeps waiting.
  ExpectCases({
      {"CSI alone", "\x1b[", true, More()},
      {"CSI parameters", "\x1b[1;5", true, More()},
      {"SS3 alone", "\x1bO", true, More()},
      {"SS3 with a parameter", "\x1bO5", true, More()},
      {"linux prefix", "\x1b[[", true, More()},
      {"CSI cut by the wait", "\x1b[1;5", false, None(5)},
      {"CSI alone cut by the wait", "\x1b[", false, None(2)},
      {"linux prefix cut by the wait", "\x1b[[", false, None(3)},
      {"rxvt Shift form waits for a final", "\x1b[2$", true, More()},
  });
}

TEST(KeyDecoderTest, OtherSequencesAreReadWhole) {
  // Unknown sequences are consumed up to and including the final byte, so no part of them turns
  // into keys. The 14 nines exceed 32 bits, yet all 17 bytes are still read as one sequence. A
  // byte that cannot belong to the sequence is left over: after ESC [ 1 the 0x03 stays for the
  // next call, where it is the break request.
  ExpectCases({
      {"unknown CSI final", "\x1b[5n", true, None(4)},
      {"focus in", "\x1b[I", true, None(3)},
      {"bracketed paste start", "\x1b[200~", true, None(6)},
      {"private parameters", "\x1b[?1;2c", true, None(7)},
      {"CSI with intermediate", "\x1b[1 q", true, None(5)},
      {"many parameters", "\x1b[1;2;3A", true, None(8)},
      {"huge parameter", "\x1b[99999999999999~", true, None(17)},
      {"SS3 with unknown final", "\x1bOz", true, None(3)},
      {"a control byte cuts the CSI short", "\x1b[1\x03", true, None(3)},
      {"a UTF-8 byte cuts the SS3 short", "\x1bO\xc3", true, None(2)},
  });
}

// Feeding a stream through the decoder the way the console does gives the PC bytes in order.
TEST(KeyDecoderTest, StreamOfKeysDecodesInOrder) {
  std::string input = "a\x1b[A\x1b[5;5~\x1b[16~\x1bxs\r";
  std::vector<int> bytes;
  while (!input.empty()) {
    DecodedKey key = DecodeKey(input, true);
    // NeedMore consumes nothing, so without this check the loop would never end.
    ASSERT_NE(key.Outcome, KeyOutcome::NeedMore) << input;
    for (int i = 0; i < key.Count; ++i) bytes.push_back(key.Bytes[static_cast<std::size_t>(i)]);
    input.erase(0, key.Consumed);
  }
  // The sequence numbered 16 adds nothing between Ctrl-PgUp (0, 132) and Alt-x (0, 45), and the s
  // after Alt-x is a key of its own.
  EXPECT_EQ(bytes, (std::vector<int>{'a', 0, 72, 0, 132, 0, 45, 's', 13}));
}

}  // namespace
