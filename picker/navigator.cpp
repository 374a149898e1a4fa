#include "picker/navigator.h"

#include "console/pc_keys.h"

#include "picker/elapsed_time.h"
#include "picker/ordering.h"
#include "picker/painting.h"

namespace {

using namespace pc_key;

constexpr std::int16_t kMarkHoldHundredths = 50;
constexpr std::int16_t kRunGapHundredths = 100;

void PlaceCursor(Navigation& nav) {
  nav.ConsoleText.MoveCursor(nav.State.CursorX, nav.State.ScreenRow);
}

std::int16_t ColumnOf(const Navigation& nav, std::int16_t entry) {
  std::int16_t rows = nav.Grid.RowCount;
  return static_cast<std::int16_t>((entry + rows - 1) / rows);
}

void MarkAction(Navigation& nav) {
  NavigatorState& s = nav.State;
  if (nav.SelectMode && s.Key == ' ') s.Key = '-';
  Console& console = nav.ConsoleText;
  console.Write(std::string_view(reinterpret_cast<const char*>(&s.Key), 1));
  console.Flush();
  console.MoveCursor(static_cast<std::int16_t>(console.CursorColumn() - 1), console.CursorRow());
  nav.Grid.Names[s.EntryNo].Selected = LowerCaseChar(s.Key) == 's' ? 1 : 0;
  StepDown(nav);
}

void PageUp(Navigation& nav) {
  NavigatorState& s = nav.State;
  while (s.ScreenRow > 1 && s.RowNo > 1) StepUp(nav);
  for (int n = 0; n < ListRows - 1; ++n)
    if (s.RowNo > 1) StepUp(nav);
  if (s.RowNo > 1)
    for (int n = 0; n < 10; ++n)
      if (s.RowNo < nav.Grid.RowCount) StepDown(nav);
}

void PageDown(Navigation& nav) {
  NavigatorState& s = nav.State;
  std::int16_t rows = nav.Grid.RowCount;
  while (s.ScreenRow < Smaller(rows, ListRows) && s.RowNo < rows) StepDown(nav);
  for (int n = 0; n < ListRows - 1; ++n)
    if (s.RowNo < rows) StepDown(nav);
  if (s.RowNo < rows)
    for (int n = 0; n < 10; ++n) StepUp(nav);
}

void HomeMove(Navigation& nav) {
  for (int n = nav.State.RowNo - 1; n > 0; --n) StepUp(nav);
  for (int n = nav.State.ColumnNo - 1; n > 0; --n) StepLeft(nav);
}

void EndMove(Navigation& nav) {
  for (int n = nav.Grid.RowCount - nav.State.RowNo; n > 0; --n) StepDown(nav);
  for (std::size_t c = 1; nav.Grid.ColumnX[c] != 0; ++c) StepRight(nav);
}

// Walks toward entry `target` with single steps while each step still moves.
template <typename Step, typename Arrived>
void WalkWhile(Navigation& nav, Step step, Arrived arrived) {
  while (!arrived()) {
    std::int16_t before = nav.State.EntryNo;
    step(nav);
    if (nav.State.EntryNo == before) return;
  }
}

void TypeAhead(Navigation& nav) {
  NavigatorState& s = nav.State;
  std::int16_t found = TypeAheadFind(nav, LowerCaseChar(s.Key));
  if (found == 0 || found == s.EntryNo) return;
  auto same_column = [&] { return ColumnOf(nav, s.EntryNo) == ColumnOf(nav, found); };
  WalkWhile(nav, s.EntryNo > found ? StepLeft : StepRight, same_column);
  WalkWhile(nav, s.EntryNo > found ? StepUp : StepDown, [&] { return s.EntryNo == found; });
}

// The s rule: an s typed soon after a type-ahead character continues the run.
void ApplySRule(Navigation& nav) {
  NavigatorState& s = nav.State;
  if (s.Key == 's' || s.Key == 'S') {
    s.LastSKeyTime = nav.TimeOfDay.ReadTimeOfDay();
    bool long_ago = ElapsedHundredths(s.TypeAheadTime, s.LastSKeyTime) >= kMarkHoldHundredths;
    s.Key = long_ago ? 's' : 'S';
  }
  if (!nav.SelectMode) {
    if (s.Key == 's') s.Key = 'S';
    if (s.Key == '-') s.Key = ' ';
  }
}

// Returns false for a type-ahead key, which does not end the run.
bool Dispatch(Navigation& nav) {
  NavigatorState& s = nav.State;
  switch (s.Key) {
    case kEnter:
      s.Done = s.Accepted = true;
      break;
    case kEsc:
      s.Done = true;
      s.Accepted = false;
      break;
    case ' ':
    case '-':
    case 's':
      MarkAction(nav);
      break;
    case kHome:
      HomeMove(nav);
      break;
    case kUp:
      StepUp(nav);
      break;
    case kPageUp:
      PageUp(nav);
      break;
    case kLeft:
      StepLeft(nav);
      break;
    case kRight:
      StepRight(nav);
      break;
    case kEnd:
      EndMove(nav);
      break;
    case kDown:
      StepDown(nav);
      break;
    case kPageDown:
      PageDown(nav);
      break;
    // Keys are bytes: the 0 that starts an extended key is typed ahead like any other byte,
    // and its scan code then comes as a key of its own, so Home is 71 whether it came after
    // a 0 or as a "G". A scan code with no case here is typed ahead too. That is why Delete
    // (0, 83) does nothing: its 0 begins a run that no name matches and its 83, an "S" so
    // soon after, only carries that run on. Only where the two bytes come half a second
    // apart (the s rule) does the "S" mark, in select mode.
    default:
      TypeAhead(nav);
      return false;
  }
  return true;
}

}  // namespace

void StepDown(Navigation& nav) {
  NavigatorState& s = nav.State;
  const NameGrid& grid = nav.Grid;
  if (s.RowNo < grid.RowCount) {
    ++s.RowNo;
    ++s.EntryNo;
    if (s.ScreenRow == ListRows) {
      Console& console = nav.ConsoleText;
      console.MoveCursor(s.CursorX, 1);
      console.DeleteLine();
      console.MoveCursor(1, ListRows);
      PaintRow(nav.ConsoleText, grid, nav.SelectMode, s.RowNo);
    } else {
      ++s.ScreenRow;
    }
    PlaceCursor(nav);
  } else if (s.RowNo == grid.RowCount && s.ColumnNo < grid.ColumnCount) {
    StepRight(nav);
    while (s.RowNo > 1) StepUp(nav);
  }
}

void StepUp(Navigation& nav) {
  NavigatorState& s = nav.State;
  const NameGrid& grid = nav.Grid;
  if (s.ScreenRow > 1) {
    --s.ScreenRow;
    --s.RowNo;
    --s.EntryNo;
    PlaceCursor(nav);
  } else if (s.RowNo > 1) {
    --s.RowNo;
    --s.EntryNo;
    Console& console = nav.ConsoleText;
    console.MoveCursor(1, 1);
    console.InsertLine();
    PaintRow(nav.ConsoleText, grid, nav.SelectMode, s.RowNo);
    PlaceCursor(nav);
  } else if (s.ColumnNo != 1) {
    StepLeft(nav);
    while (s.RowNo < grid.RowCount) StepDown(nav);
  }
}

void StepLeft(Navigation& nav) {
  NavigatorState& s = nav.State;
  if (s.ColumnNo > 1) {
    --s.ColumnNo;
    s.EntryNo = static_cast<std::int16_t>(s.EntryNo - nav.Grid.RowCount);
  }
  s.CursorX = nav.Grid.ColumnX[static_cast<std::size_t>(s.ColumnNo)];
  PlaceCursor(nav);
}

void StepRight(Navigation& nav) {
  NavigatorState& s = nav.State;
  if (s.ColumnNo < nav.Grid.ColumnCount) {
    ++s.ColumnNo;
    s.EntryNo = static_cast<std::int16_t>(s.EntryNo + nav.Grid.RowCount);
  }
  s.CursorX = nav.Grid.ColumnX[static_cast<std::size_t>(s.ColumnNo)];
  PlaceCursor(nav);
}

void EndTypeAheadRun(Navigation& nav) {
  nav.State.TypeAheadTime = TenSecondsEarlier(nav.State.LastSKeyTime);
}

std::int16_t TypeAheadFind(Navigation& nav, std::uint8_t ch) {
  NavigatorState& s = nav.State;
  TimeStamp old = s.TypeAheadTime;
  s.TypeAheadTime = nav.TimeOfDay.ReadTimeOfDay();
  if (ElapsedHundredths(old, s.TypeAheadTime) >= kRunGapHundredths)
    s.TypeAheadPrefix.assign(1, static_cast<char>(ch));
  else if (s.TypeAheadPrefix.size() < TypeAheadCapacity)
    s.TypeAheadPrefix += static_cast<char>(ch);
  for (std::int16_t k = 1; k <= nav.Grid.EntryCount; ++k)
    if (nav.Grid.Names[k].Name().starts_with(s.TypeAheadPrefix)) return k;
  return 0;
}

Navigation StartNavigation(Console& console, Clock& clock, NameGrid& grid, bool select_mode) {
  Navigation nav{console, clock, grid, select_mode, NavigatorState{}};
  NavigatorState& s = nav.State;
  s.CursorX = grid.ColumnX[1];
  console.MoveCursor(s.CursorX, 1);
  // The screen goes out before the clock's first reading, which loads the time zone.
  console.Flush();
  TimeStamp start = TenSecondsEarlier(clock.ReadTimeOfDay());
  s.TypeAheadTime = s.LastSKeyTime = start;
  return nav;
}

void HandleKey(Navigation& nav, std::uint8_t key) {
  nav.State.Key = key;
  ApplySRule(nav);
  if (Dispatch(nav)) EndTypeAheadRun(nav);
}

bool NavigateNames(Console& console, Clock& clock, NameGrid& grid, bool select_mode) {
  Navigation nav = StartNavigation(console, clock, grid, select_mode);
  while (!nav.State.Done) HandleKey(nav, console.ReadKeyByte());
  return nav.State.Accepted;
}
