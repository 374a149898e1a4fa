#include "picker/wildcard.h"

#include <gtest/gtest.h>

namespace {

struct PatternCase {
  const char* Pattern;
  const char* Name;
  bool Matches;
};

TEST(MatchesPatternTest, FollowsTheDosRules) {
  // Pattern and name are each split at their last dot, and both fields must match. For "a.*"
  // against "a.b.txt" the name's base is "a.b", which the pattern base "a" does not cover, so the
  // row is false. The "[" and "{" row guards the case folding: the two bytes differ by 0x20, just
  // as "A" and "a" do, so folding by that bit without a range check would wrongly match them.
  const PatternCase cases[] = {
      // "*.*" takes every name, with or without an extension.
      {"*.*", "readme.txt", true},
      {"*.*", "noext", true},
      {"*.*", ".hidden", true},
      {"*.*", "a.b.txt", true},
      {"*.*", "name.", true},
      // "*" alone: only names without an extension.
      {"*", "noext", true},
      {"*", "readme.txt", false},
      {"*", ".hidden", false},
      {"*", "name.", true},
      // The last dot splits; the base may hold dots of its own.
      {"*.txt", "a.b.txt", true},
      {"*.b", "a.b.txt", false},
      {"a.*", "a.b.txt", false},
      {"a.b.*", "a.b.txt", true},
      {"*.txt", "txt", false},
      {"*.txt", "notes.txt.bak", false},
      // A trailing dot means an empty extension, on either side.
      {"name.", "name", true},
      {"name", "name.", true},
      {"name.", "name.c", false},
      // '?' is one character, or nothing at the end of its field.
      {"a?.c", "a.c", true},
      {"a?.c", "ab.c", true},
      {"a?.c", "abc.c", false},
      {"??", "", true},
      {"a?b", "axb", true},
      {"a?b", "ab", false},
      {"a?b", "a", false},
      {"??x", "x", false},
      {"*.t?", "a.t", true},
      {"*.t?", "a.tx", true},
      {"*.t?", "a.txt", false},
      {"*.?", "noext", true},
      // What follows '*' inside its field is ignored.
      {"a*b.c", "axyz.c", true},
      {"a*b.c", "a.c", true},
      {"a*b.c", "xab.c", false},
      {"a*b.c", "axyz.d", false},
      {"*x.*", "abc.d", true},
      // A to Z fold; other bytes compare exactly.
      {"*.TXT", "readme.txt", true},
      {"README.*", "ReadMe.Md", true},
      {"\xc3\x96*.*", "\xc3\x96l.txt", true},
      {"\xc3\xb6*.*", "\xc3\x96l.txt", false},
      {"[*.*", "{a.b", false},
      // No length limit in either field.
      {"averylongbasename.extension", "AVeryLongBaseName.Extension", true},
      {"averylongbasename.ext", "averylongbasenamez.ext", false},
      {"*.extension", "x.extensions", false},
  };
  for (const PatternCase& c : cases) {
    EXPECT_EQ(MatchesPattern(c.Pattern, c.Name), c.Matches)
        << "pattern \"" << c.Pattern << "\", name \"" << c.Name << "\"";
  }
}

struct SplitCase {
  const char* Path;
  // Keeps its closing separator or colon, with backslashes turned into slashes, so Directory
  // followed by Pattern gives back the whole normalized path.
  const char* Directory;
  const char* Pattern;
  // True only when the path starts with a single letter and a colon. "1:", "ab:" and "x/c:" still
  // split after the colon but do not count as drives.
  bool OnDrive;
};

TEST(SplitSearchPathTest, SplitsAtTheLastSeparator) {
  const SplitCase cases[] = {
      {"*.*", "", "*.*", false},
      {"", "", "", false},
      {"memos/*.txt", "memos/", "*.txt", false},
      {"memos\\*.txt", "memos/", "*.txt", false},
      {"/tmp/a\\b/x?.c", "/tmp/a/b/", "x?.c", false},
      {"/", "/", "", false},
      {"/*.*", "/", "*.*", false},
      {"a/b.d/c", "a/b.d/", "c", false},
      {"c:*.*", "c:", "*.*", true},
      {"C:\\memos\\*.*", "C:/memos/", "*.*", true},
      {"c:", "c:", "", true},
      {"z:foo/*", "z:foo/", "*", true},
      {"1:*.*", "1:", "*.*", false},
      {"ab:*.*", "ab:", "*.*", false},
      {"x/c:*.*", "x/c:", "*.*", false},
  };
  for (const SplitCase& c : cases) {
    SearchPath split = SplitSearchPath(c.Path);
    EXPECT_EQ(split.Directory, c.Directory) << "path \"" << c.Path << "\"";
    EXPECT_EQ(split.Pattern, c.Pattern) << "path \"" << c.Path << "\"";
    EXPECT_EQ(split.OnDrive, c.OnDrive) << "path \"" << c.Path << "\"";
  }
}

}  // namespace
