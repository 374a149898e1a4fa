/*
 * Checks how the picker's table of names is filled, from a list (lines, NUL-ended names or typed
 * text) and from file masks. The format tests go through CollectFromList, which stops before
 * ordering and before a question is asked. Tests that call BuildNames run the whole sequence
 * instead: collect, ask about cut sources, then lower-case and order. Masks are answered by the
 * fixture's fake search, whose Results are set under the exact path it should be given and whose
 * Paths records what was asked.
 */
#include "picker/name_collection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "picker/command_line.h"
#include "picker/list_file_reader.h"
#include "picker_fixture.h"

namespace {

// Collection alone, before ordering: reads the list text given as the "-i" file, in form.
// truncated: the list held more names than the table (it is cut back, and asks nothing).
std::vector<std::string> CollectFromList(PickerFixture& f, const std::string& text,
                                         bool* truncated = nullptr,
                                         ListForm form = ListForm::ByPlace) {
  TempDir dir;
  std::string path = dir.File("names.lst", text);
  EXPECT_EQ(f.ParseArgs({"-i", path}), ParseOutcome::Continue);
  // Reading counts up from zero here; CutToTable then brings a count past 1200 back to 1200 and
  // returns true when it had to.
  f.state.Grid.SlotCount = 0;
  ReadListFile(f.state.ListInputText, f.state.Grid.Names, f.state.Grid.SlotCount, form);
  bool cut = CutToTable(f.state.Grid.SlotCount);
  if (truncated) *truncated = cut;
  return f.Names();
}

constexpr char kReport[] =
    "Too many files were specified by the masks.\n"
    "The list was truncated at 1200 entries.\n"
    "CR to continue\n";

// A terminal that every descriptor is: the list read from it is a typed one.
struct TypedTerminal final : TerminalFiles {
  struct Hold final : TerminalHold {};
  bool IsTerminal(int) override { return true; }
  // Refuses to open a terminal, with ENXIO and no descriptor, so a typed list can only come from
  // the descriptor handed to InputStream::Open.
  int OpenTerminal(int, int& fd) override {
    fd = -1;
    return ENXIO;
  }
  std::unique_ptr<TerminalHold> HoldTypedListModes(int) override {
    return std::make_unique<Hold>();
  }
};

// One row of a format table: the list's bytes and the names expected from them in slot order. The
// name becomes part of the test's name, so it must be unique in its suite and free of spaces and
// punctuation.
struct ListCase {
  std::string name;
  std::string text;
  std::vector<std::string> names;
};

class ListFileFormat : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListFileFormat, GivesOneNamePerLine) {
  PickerFixture f;
  EXPECT_EQ(CollectFromList(f, GetParam().text), GetParam().names);
  EXPECT_EQ(f.console.Transcript(), "");
}

// CR LF together is one end, and any other CR or LF is an end by itself: "a\r\r\nb" has a lone CR
// after a, then a CR LF closing an empty line, then b. Two Ctrl-Z texts are split into separate
// literals because \x takes as many hex digits as follow, and c or a would join the escape. In the
// last case 47 bytes and a two-byte character make 49 against a limit of 48, so both bytes go and
// 47 remain.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, ListFileFormat,
    ::testing::Values(
        ListCase{"EmptyFile", "", {}},
        ListCase{"CarriageReturnLineFeed", "a.txt\r\nB.TXT\r\n", {"a.txt", "B.TXT"}},
        ListCase{"LastLineWithoutAnEnd", "last\r\nno end", {"last", "no end"}},
        ListCase{"EmptyLineBetweenCrLf", "one\r\n\r\nthree\r\n", {"one", "", "three"}},
        ListCase{"LineFeedsAlone", "lf\nonly\nlines\n", {"lf", "only", "lines"}},
        ListCase{"EmptyLineBetweenLineFeeds", "one\n\nthree\n", {"one", "", "three"}},
        ListCase{"CarriageReturnsAlone", "cr\ronly\r", {"cr", "only"}},
        ListCase{"CrThenCrLfIsTwoEnds", "a\r\r\nb", {"a", "", "b"}},
        ListCase{"LfThenCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
        ListCase{"MixedEnds", "dos\r\nunix\nmac\rlast", {"dos", "unix", "mac", "last"}},
        ListCase{"CtrlZInALineEndsTheList", "a\r\nstop\x1ahere\r\nnever\r\n", {"a", "stop"}},
        ListCase{"CtrlZAfterLineFeedsEndsTheList",
                 "a\nb\n\x1a"
                 "c\n",
                 {"a", "b"}},
        ListCase{"CtrlZFirstGivesNothing",
                 "\x1a"
                 "after\r\n",
                 {}},
        ListCase{
            "LongLineIsCut", std::string(60, 'x') + "\r\nnext\r\n", {std::string(48, 'x'), "next"}},
        ListCase{"LongLineEndedByLineFeedIsCut",
                 std::string(60, 'x') + "\nnext\n",
                 {std::string(48, 'x'), "next"}},
        // A character that would straddle the cut is left out whole.
        ListCase{"CutKeepsCharactersWhole",
                 std::string(47, 'x') + "\xc3\xb6"
                                        "\r\n",
                 {std::string(47, 'x')}}),
    [](const auto& row) { return row.param.name; });

// The NUL form: every byte but NUL is a name's, CR, LF and Ctrl-Z among them.
class NulListFormat : public ::testing::TestWithParam<ListCase> {};

TEST_P(NulListFormat, GivesOneNamePerNul) {
  PickerFixture f;
  EXPECT_EQ(CollectFromList(f, GetParam().text, nullptr, ListForm::Nul), GetParam().names);
  EXPECT_EQ(f.console.Transcript(), "");
}

using namespace std::string_literals;

// The s suffix matters wherever a text holds a NUL: built from a plain literal, the string would
// end at the first one. A text with no NUL in it is a single unended name, so a list of CR LF
// lines comes out as one entry.
INSTANTIATE_TEST_SUITE_P(
    Nuls, NulListFormat,
    ::testing::Values(ListCase{"EmptyFile", "", {}},
                      ListCase{"EachNameEndedByANul", "a.txt\0B.TXT\0"s, {"a.txt", "B.TXT"}},
                      ListCase{"LastNameWithoutANul", "a\0last"s, {"a", "last"}},
                      ListCase{"EmptyNameBetweenNuls", "one\0\0three\0"s, {"one", "", "three"}},
                      ListCase{"LineEndsAndCtrlZAreBytesOfAName",
                               "one\r\nX\0two\nlines\0z\x1az\0last"s,
                               {"one\r\nX", "two\nlines", "z\x1az", "last"}},
                      ListCase{"LoneEndsAreNames", "\r\0\n\0\x1a\0"s, {"\r", "\n", "\x1a"}},
                      ListCase{"ControlBytesStay",
                               "tab\there\0esc\x1b[2J\0del\x7f\0"s,
                               {"tab\there", "esc\x1b[2J", "del\x7f"}},
                      ListCase{"ALineListIsOneName", "a\r\nb\r\n", {"a\r\nb\r\n"}},
                      ListCase{"LongNameIsCut",
                               std::string(60, 'x') + "\0next"s,
                               {std::string(48, 'x'), "next"}}),
    [](const auto& row) { return row.param.name; });

TEST(NulList, KeepsAtMost4096BytesOfAName) {
  PickerFixture f;
  // The 100002 bytes before the NUL are one name: the first 4096 are kept, the rest is read past,
  // and the next name still starts right after the NUL.
  CollectFromList(f, std::string(100000, 'k') + "\r\n\0next"s, nullptr, ListForm::Nul);
  EXPECT_EQ(f.state.Grid.Names.KeptName(1), std::string(kKeptNameCapacity, 'k'));
  EXPECT_EQ(f.state.Grid.Names[2].Name(), "next");
}

// Past the table no Ctrl-Z ends a NUL list: it is read to its end, and cut back.
TEST(NulList, IsCutAt1200Names) {
  std::string text;
  // The NUL is added as a character, since adding it as a string literal would add nothing. With
  // 1300 names the last 100 lie past the table.
  for (int i = 1; i <= 1300; ++i) text += "n" + std::to_string(i) + '\0';
  for (const std::string& tail : {""s, "\x1a"s, "x\x1a"s}) {
    PickerFixture f;
    bool truncated = false;
    std::vector<std::string> names = CollectFromList(f, text + tail, &truncated, ListForm::Nul);
    ASSERT_EQ(names.size(), 1200u);
    EXPECT_EQ(names.back(), "n1200");
    EXPECT_TRUE(truncated);
  }
}

// A list typed at the terminal is made of lines in every form.
TEST(NulList, ATypedListKeepsItsLines) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string text = "alpha\r\nbeta\r\n";
  ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  // With the write end closed, the reader meets the end of the list after beta; left open, a read
  // for more would wait.
  close(ends[1]);
  TypedTerminal terminal;
  PickerFixture f;
  InputStream in;
  ASSERT_EQ(in.Open("", terminal, ends[0]), 0);
  std::int16_t count = 0;
  // The NUL form is asked for, but the text has no NUL and would be one name under it. Two names
  // show that the terminal's answer overrules the form.
  EXPECT_FALSE(ReadListFile(in, f.state.Grid.Names, count, ListForm::Nul));
  f.state.Grid.SlotCount = count;
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"alpha", "beta"}));
  close(ends[0]);
}

TEST(ListFile, KeepsTheWholeLineInItsOwnCaseForWriting) {
  PickerFixture f;
  std::string long_line = "Dir/" + std::string(300, 'Q') + ".TXT";
  CollectFromList(f, long_line + "\r\n");
  EXPECT_EQ(f.state.Grid.Names.KeptName(1), long_line);
  EXPECT_EQ(f.state.Grid.Names[1].Name(), long_line.substr(0, 48));
}

TEST(ListFile, KeepsAtMost4096BytesOfALine) {
  PickerFixture f;
  CollectFromList(f, std::string(100000, 'k') + "\r\nnext");
  EXPECT_EQ(f.state.Grid.Names.KeptName(1).size(), kKeptNameCapacity);
  EXPECT_EQ(f.state.Grid.Names[2].Name(), "next");
}

std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "n" + std::to_string(i) + "\r\n";
  return text;
}

TEST(Truncation, ReportsOnceWhenTheListHasMoreThan1200Lines) {
  struct Case {
    int lines;
    bool reported;
  };
  // 1200 lines fill the table exactly and are not a cut; 1201 is the first count that is.
  for (Case c : {Case{1200, false}, Case{1201, true}, Case{5000, true}}) {
    PickerFixture f;
    bool truncated = false;
    std::vector<std::string> names = CollectFromList(f, Lines(c.lines), &truncated);
    ASSERT_EQ(names.size(), 1200u) << c.lines;
    EXPECT_EQ(names.back(), "n1200");
    EXPECT_EQ(truncated, c.reported) << c.lines;
    // The main sequence asks the question, once.
    PickerFixture run;
    TempDir dir;
    ASSERT_EQ(run.ParseArgs({"-i", dir.File("names.lst", Lines(c.lines))}), ParseOutcome::Continue);
    ASSERT_FALSE(run.BuildNames());
    EXPECT_EQ(run.console.Transcript(), c.reported ? kReport : "") << c.lines;
    EXPECT_EQ(run.console.OperationCounts().LinesRead, c.reported ? 1 : 0);
  }
}

// The table's slots are never cleared, only made in pages that read as zeros: every member of
// an entry must start at zero for a slot to read as an empty entry.
TEST(NameTable, EverySlotStartsAsAnEmptyEntry) {
  NameTable table;
  NameEntry empty;
  ASSERT_EQ(table.Slots.size(), static_cast<std::size_t>(kTableSlots) + 1);
  for (const NameEntry& entry : table.Slots) {
    // Compared member by member: a member added to NameEntry needs its own line here, or a
    // non-zero start for it would go unnoticed.
    EXPECT_EQ(entry.Selected, empty.Selected);
    EXPECT_EQ(entry.NameLength, empty.NameLength);
    EXPECT_EQ(entry.NameBytes, empty.NameBytes);
    EXPECT_EQ(entry.KeptStart, empty.KeptStart);
    EXPECT_EQ(entry.KeptLength, empty.KeptLength);
  }
  // Stores into a copy and copies back, since the kept name must travel with the table and not
  // just the entry that refers to it.
  NameTable copy = table;
  copy.Store(3, "dir/", "name");
  table = copy;
  EXPECT_EQ(table[3].Name(), "dir/name");
  EXPECT_EQ(table.KeptName(3), "dir/name");
}

// Past the table's end the lines are only read through, and their ends are no longer looked
// for; what ends the list there is the end of the text or a Ctrl-Z.
TEST(Truncation, PastTheTableTheListStillEndsAtItsEndOrACtrlZ) {
  struct Case {
    std::string text;
    bool reported;
  };
  std::string lines = Lines(1200);
  std::string lone_ends;
  // Odd names end in CR and even ones in LF, so no CR stands right before an LF and each is an end
  // of its own.
  for (int i = 1; i <= 1200; ++i) lone_ends += "n" + std::to_string(i) + (i % 2 ? "\r" : "\n");
  // The flag depends on whether anything stands between the 1200th end and the end of the list. A
  // Ctrl-Z right there hides n1201, so nothing is cut; a lone LF or CR there is already a 1201st,
  // empty line, and an x before a Ctrl-Z is one line too many, whatever follows it.
  for (const Case& c :
       {Case{lines + "\x1a" + "n1201\r\n", false}, Case{lines + "\x1a", false},
        Case{lines + "\n", true}, Case{lines + "\r", true}, Case{lone_ends + "x", true},
        Case{lone_ends, false}, Case{lines + "x\x1a" + Lines(3000), true}}) {
    PickerFixture f;
    bool truncated = false;
    std::vector<std::string> names = CollectFromList(f, c.text, &truncated);
    ASSERT_EQ(names.size(), 1200u);
    EXPECT_EQ(names.back(), "n1200");
    EXPECT_EQ(truncated, c.reported) << c.text.substr(c.text.size() - 8);
    EXPECT_EQ(f.console.Transcript(), "");
  }
}

// A Ctrl-Z past the table ends the reading: a pipe whose writer stays is not read on (a read
// of this empty, non-blocking pipe would fail).
TEST(Truncation, PastTheTableACtrlZEndsThePipe) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  std::string text = Lines(1300) + "\x1a";
  // All 7994 bytes go in before anything reads, so they must fit in the pipe's buffer; a write
  // that did not fit would wait for a reader that never comes.
  ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  PickerFixture f;
  InputStream in;
  ASSERT_EQ(in.Open("", NoTerminalFiles(), ends[0]), 0);
  std::int16_t count = 0;
  SystemFailure failure = ReadListFile(in, f.state.Grid.Names, count);
  EXPECT_FALSE(failure) << failure.What;
  EXPECT_TRUE(CutToTable(count));
  EXPECT_EQ(count, 1200);
  close(ends[0]);
  // The writer stays open until now: closed before the read, it would give an end of file and hide
  // a read past the Ctrl-Z.
  close(ends[1]);
}

TEST(Truncation, RepeatsForEveryLaterMaskThatFindsSomething) {
  PickerFixture f;
  std::vector<FakeSearch::Entry> many;
  for (int i = 0; i < 1300; ++i) many.push_back({"F" + std::to_string(i)});
  f.search.Results["a/*.*"] = many;
  f.search.Results["b/*.*"] = {{"X"}, {"Y"}, {"Z"}};
  ASSERT_EQ(f.ParseArgs({"out", "a/*.*", "b/*.*", "c/*.*"}), ParseOutcome::Continue);
  // The collection counts the cut sources and asks nothing.
  int truncated = 0;
  ASSERT_FALSE(CollectNames(f.search, f.state.Options, f.state.ListInputText, f.state.Grid,
                            truncated, ListForm::ByPlace));
  EXPECT_EQ(truncated, 2);
  EXPECT_EQ(f.state.Grid.SlotCount, 1200);
  EXPECT_EQ(f.state.Grid.Names[1200].Name(), "a/F1199");
  EXPECT_EQ(f.console.Transcript(), "");
  // The main sequence asks once per cut source, before the names are ordered.
  f.BuildNames();
  EXPECT_EQ(f.console.Transcript(), std::string(kReport) + kReport);
  EXPECT_EQ(f.console.OperationCounts().LinesRead, 2);
}

TEST(Collection, WithoutMasksSearchesStarDotStarAndStoresBareNames) {
  PickerFixture f;
  f.search.Results["*.*"] = {{"B.TXT"}, {"a.c"}};
  ASSERT_EQ(f.ParseArgs({}), ParseOutcome::Continue);
  f.BuildNames();
  EXPECT_EQ(f.search.Paths, std::vector<std::string>{"*.*"});
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"a.c", "b.txt"}));
  EXPECT_EQ(f.state.Grid.ListDirectory.Shown, "");
}

TEST(Collection, OneMaskWithADirectoryKeepsItApart) {
  PickerFixture f;
  f.search.Results["memos/*.*"] = {{"NOTE.TXT"}};
  f.search.Results["c:\\memos\\*.*"] = {{"X"}};
  ASSERT_EQ(f.ParseArgs({"sel.lst", "memos/"}), ParseOutcome::Continue);
  f.BuildNames();
  EXPECT_EQ(f.search.Paths, std::vector<std::string>{"memos/*.*"});
  EXPECT_EQ(f.Names(), std::vector<std::string>{"note.txt"});
  EXPECT_EQ(f.state.Grid.Names.KeptName(1), "NOTE.TXT");
  EXPECT_EQ(f.state.Grid.ListDirectory.Shown, "memos/");
}

TEST(Collection, OneMasksBackslashesAreWrittenAsSlashesInItsDirectory) {
  PickerFixture f;
  f.search.Results["Memos\\Old\\*.*"] = {{"A.Txt"}};
  ASSERT_EQ(f.ParseArgs({"sel.lst", "Memos\\Old\\*.*"}), ParseOutcome::Continue);
  f.BuildNames();
  EXPECT_EQ(f.search.Paths, std::vector<std::string>{"Memos\\Old\\*.*"});
  EXPECT_EQ(f.state.Grid.ListDirectory.Full, "Memos/Old/");
  EXPECT_EQ(f.state.Grid.ListDirectory.Shown, "Memos/Old/");
  EXPECT_EQ(f.state.Grid.Names.KeptName(1), "A.Txt");
}

TEST(Collection, DriveMaskSearchesStarDotStarOnTheDrive) {
  PickerFixture f;
  ASSERT_EQ(f.ParseArgs({"out", "c:"}), ParseOutcome::Continue);
  f.BuildNames();
  // No slash is put in after the drive: c:*.* means the drive's current directory, not its root.
  EXPECT_EQ(f.search.Paths, std::vector<std::string>{"c:*.*"});
  EXPECT_EQ(f.state.Grid.ListDirectory.Shown, "c:");
}

TEST(Collection, SeveralMasksPrefixTheirOwnDirectory) {
  for (bool memos_first : {false, true}) {
    PickerFixture f;
    f.search.Results["*.*"] = {{"TOP.C"}};
    f.search.Results["c:\\memos\\*.*"] = {{"Memo.Txt"}};
    f.search.Results["doc/*.md"] = {{"Read.md"}};
    std::vector<std::string_view> args{"out", "*.*", "c:\\memos\\*.*", "doc/*.md"};
    if (memos_first) std::swap(args[1], args[2]);
    ASSERT_EQ(f.ParseArgs(args), ParseOutcome::Continue);
    f.BuildNames();
    // In both orders this is the directory of the earliest mask that has one: *.* has none, and
    // doc/ comes after.
    EXPECT_EQ(f.state.Grid.ListDirectory.Shown, "c:\\memos\\");
    std::vector<std::string> kept;
    // Read by slot after ordering, so the kept names must have moved along with their shown names.
    for (std::int16_t k = 1; k <= 3; ++k) kept.emplace_back(f.state.Grid.Names.KeptName(k));
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"c:\\memos\\memo.txt", "doc/read.md", "top.c"}));
    EXPECT_EQ(kept, (std::vector<std::string>{"c:\\memos\\Memo.Txt", "doc/Read.md", "TOP.C"}));
  }
}

TEST(Collection, TwoMasksMatchingOneFileStoreItTwice) {
  PickerFixture f;
  f.search.Results["*.c"] = {{"MAIN.C"}};
  f.search.Results["m*.*"] = {{"MAIN.C"}};
  ASSERT_EQ(f.ParseArgs({"out", "*.c", "m*.*"}), ParseOutcome::Continue);
  f.BuildNames();
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"main.c", "main.c"}));
}

TEST(Collection, AListFromAStandardInputClosedAtStartFailsWithBadDescriptor) {
  PickerFixture f;
  // -1 stands for a closed standard input. Parsing still succeeds; the failure comes only when -i
  // without a file makes the collection read it.
  f.state.Devices.StandardInputFd = -1;
  ASSERT_EQ(f.ParseArgs({"out", "-i"}), ParseOutcome::Continue);
  SystemFailure failure = f.BuildNames();
  EXPECT_EQ(failure.Error, EBADF);
  EXPECT_EQ(failure.What, "reading the list file");
}

TEST(Collection, MasksBesideAListFileAreNotSearched) {
  PickerFixture f;
  TempDir dir;
  std::string list = dir.File("l.lst", "From.List\r\n");
  ASSERT_EQ(f.ParseArgs({"out", "-i", list, "*.*"}), ParseOutcome::Continue);
  f.BuildNames();
  EXPECT_TRUE(f.search.Paths.empty());
  EXPECT_EQ(f.Names(), std::vector<std::string>{"from.list"});
}

TEST(Collection, FoundNamesAreLowerCasedAndOrderedDigitsLast) {
  PickerFixture f;
  // In byte order 1 would come before the letters; here digits sort after them, and MM falls
  // between b and x.txt by its lower-case form.
  f.search.Results["*.*"] = {{"MM"}, {"B"}, {"a"}, {"1"}, {"x.txt"}};
  ASSERT_EQ(f.ParseArgs({}), ParseOutcome::Continue);
  f.BuildNames();
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"a", "b", "mm", "x.txt", "1"}));
}

TEST(Collection, LongDirectoryAndNameAreCutTo48ButKeptWhole) {
  PickerFixture f;
  std::string directory = std::string(40, 'd') + "/";
  f.search.Results[directory + "*.*"] = {{"ABCDEFGH.TXT"}};
  // Finds nothing, but makes this the second mask, and with several masks the directory goes into
  // the name. That gives 41 + 12 = 53 bytes, of which the 48 shown end at abcdefg.
  f.search.Results["*.x"] = {};
  ASSERT_EQ(f.ParseArgs({"out", directory + "*.*", "*.x"}), ParseOutcome::Continue);
  f.BuildNames();
  EXPECT_EQ(f.state.Grid.Names[1].Name(), (directory + "abcdefgh.txt").substr(0, 48));
  EXPECT_EQ(f.state.Grid.Names.KeptName(1), directory + "ABCDEFGH.TXT");
}

}  // namespace
