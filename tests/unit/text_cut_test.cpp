/*
 * Runs CutText over a table of rows, each giving a text, a capacity in bytes and the prefix that
 * must remain. A well-formed UTF-8 character that would cross the capacity is dropped whole, so
 * the result can be shorter than the capacity; malformed bytes are cut exactly at it.
 */
#include "picker/text_cut.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CutCase {
  // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
  // underscores.
  const char* Name;
  // In a literal, a hex digit right after a \x escape would join that escape.
  std::string Text;
  // Bytes, with no room taken for a terminator: "abcde" fits 5.
  std::size_t Capacity;
  std::string Kept;
};

class CutTextTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutTextTest, KeepsTheFirstBytesAndNeverSplitsACharacter) {
  const CutCase& c = GetParam();
  EXPECT_EQ(CutText(c.Text, c.Capacity), c.Kept);
}

// "ö" is C3 B6, "€" E2 82 AC, "😀" F0 9F 98 80.
INSTANTIATE_TEST_SUITE_P(
    Cuts, CutTextTest,
    ::testing::Values(
        CutCase{"ShortTextStaysWhole", "abc", 5, "abc"},
        CutCase{"ExactFitStaysWhole", "abcde", 5, "abcde"},
        CutCase{"AsciiIsCutAtTheCapacity", "abcdefg", 5, "abcde"},
        CutCase{"EmptyCapacityKeepsNothing", "abc", 0, ""},
        CutCase{"TwoByteCharacterThatFitsIsKept", "abc\xc3\xb6x", 5, "abc\xc3\xb6"},
        CutCase{"TwoByteCharacterAcrossTheCutGoes", "abcd\xc3\xb6", 5, "abcd"},
        CutCase{"ThreeByteCharacterAcrossTheCutGoes", "abc\xe2\x82\xac", 5, "abc"},
        CutCase{"ThreeByteCharacterOneShortGoes", "ab\xe2\x82\xacz", 4, "ab"},
        CutCase{"FourByteCharacterAcrossTheCutGoes", "a\xf0\x9f\x98\x80", 4, "a"},
        CutCase{"FourByteCharacterThatFitsIsKept", "a\xf0\x9f\x98\x80z", 5, "a\xf0\x9f\x98\x80"},
        // Bytes that form no character are not whole characters to keep together.
        CutCase{"LoneContinuationBytesAreCutAnywhere", "abcd\x82\x82\x82", 5, "abcd\x82"},
        CutCase{"CutSequenceIsCutAnywhere", "abcd\xe2\x82", 5, "abcd\xe2"},
        CutCase{"OverlongFormIsCutAnywhere", "abcd\xe0\x80\x80", 5, "abcd\xe0"},
        CutCase{"LatinOneByteIsCutAnywhere", "abcd\xf6\xf6", 5, "abcd\xf6"}),
    [](const ::testing::TestParamInfo<CutCase>& row) { return row.param.Name; });

}  // namespace
