#include "picker/directory_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <map>
#include <string>

#include "picker_fixture.h"

namespace {

using Found = std::map<std::string, int>;  // name -> attribute bits

// A directory holding one entry of every kind the search has to tell apart.
struct DirectorySearchTest : ::testing::Test {
  void SetUp() override {
    dir.File("alpha.txt", "a");
    dir.File("Beta.TXT", "x");
    dir.File("noext", "x");
    dir.File(".hidden", "x");
    dir.File("bad\x01name.txt", "x");
    std::string locked = dir.File("locked.txt", "x");
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    ASSERT_EQ(mkdir(At("sub").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(At("pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink("alpha.txt", At("filelink.txt").c_str()), 0);
    ASSERT_EQ(symlink("sub", At("dirlink").c_str()), 0);
    ASSERT_EQ(symlink("missing", At("broken").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", At("devlink").c_str()), 0);
  }

  std::string At(const std::string& name) const { return dir.path + "/" + name; }

  // Every entry the search returns; a name coming back twice fails the test.
  Found Search(const std::string& path, std::uint16_t filter) {
    Found found;
    SearchRecord record;
    for (int status = search->FindFirstEntry(path, filter, record); status == find_status::kFound;
         status = search->FindNextEntry(record)) {
      EXPECT_EQ(record.Name[record.NameLength], '\0');
      bool fresh = found.emplace(std::string(record.name()), record.Attribute).second;
      EXPECT_TRUE(fresh) << "returned twice: " << record.name();
    }
    return found;
  }

  TempDir dir;
  std::unique_ptr<DirectorySearch> search = MakePosixDirectorySearch();
};

constexpr int kHiddenDirectory = attribute::kHidden | attribute::kDirectory;

TEST_F(DirectorySearchTest, OrdinaryFilterGivesRegularFilesAndLinksToThem) {
  Found expected = {
      {"alpha.txt", 0}, {"Beta.TXT", 0}, {"noext", 0}, {"locked.txt", 0}, {"filelink.txt", 0}};
  EXPECT_EQ(Search(At("*.*"), attribute::kArchive), expected);
}

TEST_F(DirectorySearchTest, ReadOnlyIsReportedWhenTheFilterAsksForIt) {
  Found expected = {{"alpha.txt", 0},
                    {"Beta.TXT", 0},
                    {"noext", 0},
                    {"locked.txt", attribute::kReadOnly},
                    {"filelink.txt", 0}};
  EXPECT_EQ(Search(At("*.*"), attribute::kReadOnly | attribute::kArchive), expected);
}

TEST_F(DirectorySearchTest, DirectoryFilterAddsDirectoriesAndLinksToThem) {
  Found found = Search(At("*.*"), attribute::kDirectory);
  EXPECT_EQ(found["sub"], attribute::kDirectory);
  EXPECT_EQ(found["dirlink"], attribute::kDirectory);
  EXPECT_EQ(found.count("alpha.txt"), 1u);
  EXPECT_EQ(found.count("."), 0u);
  EXPECT_EQ(found.count("pipe"), 0u);
  EXPECT_EQ(found.size(), 7u);
}

TEST_F(DirectorySearchTest, HiddenFilterAddsDotNamesAndDotDirectoriesNeedBoth) {
  Found hidden = Search(At("*.*"), attribute::kHidden);
  EXPECT_EQ(hidden[".hidden"], attribute::kHidden);
  EXPECT_EQ(hidden.count("."), 0u);
  EXPECT_EQ(hidden.size(), 6u);

  Found both = Search(At("*.*"), attribute::kHidden | attribute::kDirectory);
  EXPECT_EQ(both["."], kHiddenDirectory);
  EXPECT_EQ(both[".."], kHiddenDirectory);
  EXPECT_EQ(both.size(), 10u);
}

TEST_F(DirectorySearchTest, SystemFilterAddsFifosDevicesAndDanglingLinks) {
  Found found = Search(At("*.*"), attribute::kSystem);
  EXPECT_EQ(found["pipe"], attribute::kSystem);
  EXPECT_EQ(found["devlink"], attribute::kSystem);
  EXPECT_EQ(found["broken"], attribute::kSystem);
  EXPECT_EQ(found.size(), 8u);
}

TEST_F(DirectorySearchTest, NameWithAControlByteNeverComesBack) {
  Found found = Search(At("*.*"), 0x3f);
  EXPECT_EQ(found.count("bad\x01name.txt"), 0u);
  EXPECT_EQ(found.size(), 13u);
}

// Names are read several bytes at a time: a control byte or a DEL at any place of a name
// of any length keeps it back, and a name of any length without one comes back whole.
TEST(DirectorySearch, EveryPlaceOfEveryLengthIsLookedAt) {
  TempDir dir;
  std::map<std::string, int> wanted;
  for (std::size_t length = 1; length <= 20; ++length) {
    std::string clean(length, 'a');
    clean[length - 1] = static_cast<char>('a' + length);
    dir.File(clean, "");
    wanted[clean] = 0;
    for (std::size_t at = 0; at < length; ++at) {
      for (char stop : {'\x1f', '\x7f', '\x01'}) {
        std::string bad = clean;
        bad[at] = stop;
        dir.File(bad + "\xc3\xa9", "");
      }
    }
  }
  std::unique_ptr<DirectorySearch> search = MakePosixDirectorySearch();
  std::map<std::string, int> found;
  SearchRecord record;
  for (int status = search->FindFirstEntry(dir.path + "/*.*", attribute::kArchive, record);
       status == find_status::kFound; status = search->FindNextEntry(record))
    found[std::string(record.name())] = record.Attribute;
  EXPECT_EQ(found, wanted);
}

TEST_F(DirectorySearchTest, PatternIsMatchedAgainstEachName) {
  Found expected = {{"alpha.txt", 0}, {"Beta.TXT", 0}, {"locked.txt", 0}, {"filelink.txt", 0}};
  EXPECT_EQ(Search(At("*.txt"), attribute::kArchive), expected);
  EXPECT_EQ(Search(At("?"), attribute::kArchive), Found{});
  EXPECT_EQ(Search(At("su?"), attribute::kDirectory), (Found{{"sub", attribute::kDirectory}}));
}

TEST_F(DirectorySearchTest, BackslashesAndTheCurrentDirectoryWork) {
  std::string backslashed = dir.path + "/noext";
  for (char& c : backslashed) {
    if (c == '/') c = '\\';
  }
  EXPECT_EQ(Search(backslashed, attribute::kArchive), (Found{{"noext", 0}}));

  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  Found here = Search("no*", attribute::kArchive);
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(here, (Found{{"noext", 0}}));
}

TEST_F(DirectorySearchTest, MissingDirectoriesAndDrivesFindNothing) {
  SearchRecord record;
  EXPECT_NE(search->FindFirstEntry(At("nowhere/*.*"), attribute::kArchive, record), 0);
  EXPECT_NE(search->FindFirstEntry(At("alpha.txt/*.*"), attribute::kArchive, record), 0);
  EXPECT_NE(search->FindFirstEntry("c:*.*", attribute::kArchive, record), 0);
  EXPECT_NE(search->FindFirstEntry("C:\\memos\\*.*", attribute::kArchive, record), 0);
  EXPECT_NE(search->FindNextEntry(record), 0);
}

TEST_F(DirectorySearchTest, EndOfSearchStaysEndAndANewSearchStartsAfresh) {
  SearchRecord record;
  ASSERT_EQ(search->FindFirstEntry(At("*.*"), attribute::kArchive, record), 0);
  EXPECT_EQ(Search(At("no*"), attribute::kArchive), (Found{{"noext", 0}}));
  EXPECT_EQ(search->FindNextEntry(record), find_status::kNoMoreFiles);
  EXPECT_EQ(search->FindNextEntry(record), find_status::kNoMoreFiles);
}

}  // namespace
