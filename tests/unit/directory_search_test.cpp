#include "picker/directory_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <set>
#include <string>

#include "picker_fixture.h"

namespace {

using Found = std::set<std::string>;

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
    // Relative targets resolve from the link's own directory, so these links work whatever the
    // current directory is. No entry named missing is created, which leaves broken dangling.
    ASSERT_EQ(symlink("alpha.txt", At("filelink.txt").c_str()), 0);
    ASSERT_EQ(symlink("sub", At("dirlink").c_str()), 0);
    ASSERT_EQ(symlink("missing", At("broken").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", At("devlink").c_str()), 0);
  }

  std::string At(const std::string& name) const { return dir.path + "/" + name; }

  // Every name the search returns; a name coming back twice fails the test.
  Found Search(const std::string& path) {
    Found found;
    SearchRecord record;
    for (int error = search->FindFirstEntry(path, record); error == 0;
         error = search->FindNextEntry(record)) {
      EXPECT_EQ(record.NameBytes[record.NameLength], '\0');
      bool fresh = found.emplace(record.Name()).second;
      EXPECT_TRUE(fresh) << "returned twice: " << record.Name();
    }
    return found;
  }

  TempDir dir;
  std::unique_ptr<DirectorySearch> search = MakePosixDirectorySearch();
};

TEST_F(DirectorySearchTest, GivesRegularFilesAndLinksToThemWhateverTheirPermissions) {
  Found expected = {"alpha.txt", "Beta.TXT", "noext", "locked.txt", "filelink.txt"};
  EXPECT_EQ(Search(At("*.*")), expected);
}

TEST_F(DirectorySearchTest, NoOtherKindOfEntryComesBack) {
  Found found = Search(At("*.*"));
  // Directories and links to them, dot names and the dot entries, a FIFO, a device reached
  // through a link, a link that leads nowhere, and a name with a control byte.
  for (const char* name :
       {"sub", "dirlink", ".hidden", ".", "..", "pipe", "devlink", "broken", "bad\x01name.txt"})
    EXPECT_EQ(found.count(name), 0u) << name;
}

// Names are read several bytes at a time: a control byte or a DEL at any place of a name
// of any length keeps it back, and a name of any length without one comes back whole.
TEST(DirectorySearch, EveryPlaceOfEveryLengthIsLookedAt) {
  TempDir dir;
  std::set<std::string> wanted;
  for (std::size_t length = 1; length <= 20; ++length) {
    std::string clean(length, 'a');
    clean[length - 1] = static_cast<char>('a' + length);
    dir.File(clean, "");
    wanted.insert(clean);
    for (std::size_t at = 0; at < length; ++at) {
      for (char stop : {'\x1f', '\x7f', '\x01'}) {
        std::string bad = clean;
        bad[at] = stop;
        dir.File(bad + "\xc3\xa9", "");
      }
    }
  }
  std::unique_ptr<DirectorySearch> search = MakePosixDirectorySearch();
  std::set<std::string> found;
  SearchRecord record;
  int error = search->FindFirstEntry(dir.path + "/*.*", record);
  for (; error == 0; error = search->FindNextEntry(record)) found.emplace(record.Name());
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(found, wanted);
}

// For a NUL list a name with control bytes is a name like any other: whole, at every place
// and length, and still matched and told apart by its kind.
TEST(DirectorySearch, ANulListsSearchGivesNamesWithControlBytes) {
  TempDir dir;
  std::set<std::string> wanted;
  for (std::size_t length = 1; length <= 20; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (char stop : {'\n', '\x1f', '\x7f', '\x01', '\x1b'}) {
        std::string name(length, 'a');
        name[at] = stop;
        name += ".c";
        dir.File(name, "");
        wanted.insert(name);
      }
    }
  }
  dir.File(".\nhidden.c", "");
  dir.File("tab\there.h", "");
  ASSERT_EQ(mkdir((dir.path + "/dir\nname.c").c_str(), 0755), 0);
  std::unique_ptr<DirectorySearch> search = MakePosixDirectorySearch(true);
  std::set<std::string> found;
  SearchRecord record;
  int error = search->FindFirstEntry(dir.path + "/*.c", record);
  for (; error == 0; error = search->FindNextEntry(record)) {
    EXPECT_EQ(record.NameBytes[record.NameLength], '\0');
    found.emplace(record.Name());
  }
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(found, wanted);
}

TEST_F(DirectorySearchTest, PatternIsMatchedAgainstEachName) {
  Found expected = {"alpha.txt", "Beta.TXT", "locked.txt", "filelink.txt"};
  EXPECT_EQ(Search(At("*.txt")), expected);
  EXPECT_EQ(Search(At("?")), Found{});
  EXPECT_EQ(Search(At("no?x?")), (Found{"noext"}));
}

TEST_F(DirectorySearchTest, BackslashesAndTheCurrentDirectoryWork) {
  std::string backslashed = dir.path + "/noext";
  for (char& c : backslashed) {
    if (c == '/') c = '\\';
  }
  EXPECT_EQ(Search(backslashed), (Found{"noext"}));

  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  Found here = Search("no*");
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(here, (Found{"noext"}));
}

TEST_F(DirectorySearchTest, MissingDirectoriesAndDrivesFindNothing) {
  SearchRecord record;
  EXPECT_EQ(search->FindFirstEntry(At("nowhere/*.*"), record), ENOENT);
  EXPECT_EQ(search->FindFirstEntry(At("alpha.txt/*.*"), record), ENOTDIR);
  EXPECT_EQ(search->FindFirstEntry("c:*.*", record), ENOENT);
  EXPECT_EQ(search->FindFirstEntry("C:\\memos\\*.*", record), ENOENT);
  EXPECT_EQ(search->FindNextEntry(record), ENOENT);
}

TEST_F(DirectorySearchTest, EndOfSearchStaysEndAndANewSearchStartsAfresh) {
  SearchRecord record;
  ASSERT_EQ(search->FindFirstEntry(At("*.*"), record), 0);
  EXPECT_EQ(Search(At("no*")), (Found{"noext"}));
  EXPECT_EQ(search->FindNextEntry(record), ENOENT);
  EXPECT_EQ(search->FindNextEntry(record), ENOENT);
}

}  // namespace
