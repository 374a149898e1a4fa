#include "picker/list_file_writer.h"

#include <gtest/gtest.h>

#include "picker/command_line.h"
#include "picker/name_collection.h"
#include "picker/text_cut.h"
#include "picker_fixture.h"

namespace {
std::string CutText48(const std::string& text) {
  return std::string(CutText(text, 48));
}
}  // namespace

namespace {

// Collects, marks the entries whose number is listed and writes the list.
struct WriterFixture : ::testing::Test, PickerFixture {
  void Collect(const std::vector<std::string_view>& args) {
    ASSERT_EQ(ParseCommandLine(state, args), ParseOutcome::Continue);
    BuildNameList(state);
    console.SetTextWindow(1, 1, 78, 25);
    console.MoveCursor(1, 24);
  }
  void Mark(std::initializer_list<int> entries) {
    for (int k : entries) state.Names[static_cast<std::int16_t>(k)].Selected = 1;
  }
  std::string Report() {
    std::string row = console.screen().RowText(24);
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }
  TempDir dir;
};

TEST_F(WriterFixture, WritesMarkedNamesInTableOrderBehindTheMasksDirectory) {
  search.Results["Memos/*.*"] = {{"Zeta.TXT"}, {"alpha.txt"}, {"Mid.Doc"}};
  std::string out = dir.path + "/sel.lst";
  Collect({out, "Memos/*.*"});
  Mark({1, 3});
  WriteListFile(state);
  EXPECT_EQ(dir.Read("sel.lst"), "Memos/alpha.txt\r\nMemos/Zeta.TXT\r\n");
  EXPECT_EQ(Report(), "Writing 2 file names to: " + CutText48(out));
}

TEST_F(WriterFixture, SeveralMasksWriteEachNameWithItsOwnDirectory) {
  search.Results["A/*.c"] = {{"One.c"}};
  search.Results["b/*.*"] = {{"Two.h"}};
  Collect({dir.path + "/out", "A/*.c", "b/*.*"});
  Mark({1, 2});
  WriteListFile(state);
  EXPECT_EQ(dir.Read("out"), "A/One.c\r\nb/Two.h\r\n");
  EXPECT_EQ(state.ListDirectory, "");
}

TEST_F(WriterFixture, ListInputWritesTheLinesAsReadAndReadsBackTheSame) {
  std::string names = "Beta.TXT\r\nalpha\r\n\xc3\x96l.txt\r\nesc\x1b[2J\r\n";
  std::string list = dir.File("in.lst", names);
  std::string out = dir.path + "/out.lst";
  Collect({out, "-i", list});
  for (std::int16_t k = 1; k <= state.EntryCount; ++k) state.Names[k].Selected = 1;
  WriteListFile(state);
  EXPECT_EQ(dir.Read("out.lst"), "alpha\r\nBeta.TXT\r\nesc\x1b[2J\r\n\xc3\x96l.txt\r\n");

  PickerFixture again;
  ASSERT_EQ(ParseCommandLine(again.state, {"x", "-i", out}), ParseOutcome::Continue);
  BuildNameList(again.state);
  EXPECT_EQ(again.Names(), Names());
}

TEST_F(WriterFixture, NothingMarkedEmptiesTheFileAndCountsZero) {
  search.Results["*.*"] = {{"a"}};
  dir.File("out", "old contents\r\n");
  Collect({dir.path + "/out"});
  WriteListFile(state);
  EXPECT_EQ(dir.Read("out"), "");
  EXPECT_EQ(Report(), "Writing 0 file names to: " + CutText48(dir.path + "/out"));
}

TEST_F(WriterFixture, MarkedBlankCellsAndEmptyLinesAreNeverWritten) {
  std::string list = dir.File("in.lst", "\r\n" + std::string("b\r\n"));
  Collect({dir.path + "/out", "-i", list});
  for (std::int16_t k = 1; k <= state.EntryCount; ++k) state.Names[k].Selected = 1;
  state.Names[static_cast<std::int16_t>(state.EntryCount + 1)].Selected = 1;
  WriteListFile(state);
  EXPECT_EQ(dir.Read("out"), "b\r\n");
  EXPECT_EQ(Report(), "Writing 1 file names to: " + CutText48(dir.path + "/out"));
}

TEST_F(WriterFixture, LongOutputNameIsCreatedWholeAndShownCut) {
  search.Results["*.*"] = {{"a"}};
  std::string name = std::string(60, 'L');
  std::string full = dir.path + "/" + name;
  Collect({"first", "-" + full});
  Mark({1});
  WriteListFile(state);
  EXPECT_EQ(dir.Read(name), "a\r\n");
  EXPECT_EQ(state.OutputFileName, full.substr(0, 48));
}

TEST_F(WriterFixture, AnOutputNameThatCannotBeCreatedGivesTheMessage) {
  search.Results["*.*"] = {{"a"}};
  for (std::string out : {dir.path + "/no/such/dir/out.lst", dir.path}) {
    PickerFixture f;
    f.search.Results["*.*"] = {{"a"}};
    ASSERT_EQ(ParseCommandLine(f.state, {out}), ParseOutcome::Continue);
    BuildNameList(f.state);
    f.state.Names[1].Selected = 1;
    WriteListFile(f.state);
    EXPECT_EQ(f.StandardOutput(),
              "\r\nCould not open the output file (" + out.substr(0, 48) + "); crashed.\r\n");
    EXPECT_EQ(f.console.transcript(), "");
  }
}

TEST_F(WriterFixture, EmptyOutputNameWritesToTheStandardOutput) {
  search.Results["*.*"] = {{"Keep.Case"}};
  Collect({"-"});
  Mark({1});
  WriteListFile(state);
  EXPECT_EQ(StandardOutput(), "Keep.Case\r\n");
  EXPECT_EQ(Report(), "Writing 1 file names to:");
}

TEST_F(WriterFixture, LinesForTheTerminalAreShownAsPlainLines) {
  MemoryConsole lines;
  lines.Write("$ skimbler -");
  lines.WriteLineEnd();
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("name" + std::to_string(i) + "\x1b[2J");
  ShowLinesForTerminal(lines, names);
  std::string expected = "$ skimbler -\n";
  for (const std::string& name : names) expected += name + "\n";
  EXPECT_EQ(lines.transcript(), expected);  // every line, none lost to the screen's height
  EXPECT_EQ(lines.counts().ClearWindows, 0);
}

TEST_F(WriterFixture, AnExistingFileIsEmptiedOnlyWhenWritingBegins) {
  search.Results["*.*"] = {{"new"}};
  dir.File("out", "a much longer old list\r\n");
  Collect({dir.path + "/out"});
  Mark({1});
  WriteListFile(state);
  EXPECT_EQ(dir.Read("out"), "new\r\n");
}

TEST_F(WriterFixture, AFullDeviceEndsWithTheRuntimeErrorReport) {
  search.Results["*.*"] = {{"a"}};
  Collect({"/dev/full"});
  Mark({1});
  EXPECT_EXIT(WriteListFile(state), ::testing::ExitedWithCode(28),
              "skimbler: runtime error 28: writing the list file: No space left on device");
}

}  // namespace
