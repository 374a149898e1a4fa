/*
 * Turns key bytes into cursor steps over a grid of names filled column by column, and records what
 * the screen must show as moves drawn elsewhere. HandleKey classifies a key, then runs either a
 * type-ahead search or one movement. Longer movements are built from the four single steps, which
 * keep entry, row, column and screen row in agreement. StartNavigation comes first, on a grid
 * already laid out, and sets the times by which the first keys are judged.
 */
#include "picker/navigator.h"

#include <algorithm>

#include "picker/elapsed_time.h"
#include "picker/key_table.h"
#include "picker/lower_case.h"

namespace {

constexpr std::int16_t kRunGapHundredths = 100;
// A page leaves the cursor this many rows in from the window's edge, on its middle row.
constexpr int kPageLandingSteps = kListRows / 2;

void Record(Navigation& nav, ScreenMove::Kind what, std::int16_t row = 0) {
  nav.Moves.push_back({what, nav.State.CursorX, nav.State.ScreenRow, row});
}

void PlaceCursor(Navigation& nav) {
  Record(nav, ScreenMove::Kind::Cursor);
}

// Rounds up: with 10 rows, entry 10 gives 19 / 10 = 1 and entry 11 gives 20 / 10 = 2. RowCount
// must not be 0.
std::int16_t ColumnOf(const Navigation& nav, std::int16_t entry) {
  std::int16_t rows = nav.Grid.RowCount;
  return static_cast<std::int16_t>((entry + rows - 1) / rows);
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

void StepUp(Navigation& nav);

void StepDown(Navigation& nav) {
  NavigatorState& s = nav.State;
  const NameGrid& grid = nav.Grid;
  if (s.RowNo < grid.RowCount) {
    ++s.RowNo;
    ++s.EntryNo;
    // On the window's last row the list scrolls and the cursor's screen row stays; the scroll is
    // recorded before the cursor is placed.
    if (s.ScreenRow == kListRows)
      Record(nav, ScreenMove::Kind::ScrollUp, s.RowNo);
    else
      ++s.ScreenRow;
    PlaceCursor(nav);
  } else if (s.RowNo == grid.RowCount && s.ColumnNo < grid.ColumnCount) {
    // Goes from a column's foot to the next one's top: with 30 rows, entry 30 steps right to 60,
    // then up to 31. StepUp stays in the column while RowNo is above 1, so the two functions do
    // not call each other without end.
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
    Record(nav, ScreenMove::Kind::ScrollDown, s.RowNo);
    PlaceCursor(nav);
  } else if (s.ColumnNo != 1) {
    // The reverse wrap: with 30 rows, entry 31 steps left to 1, then down to 30. On entry 1 no
    // branch applies and nothing is recorded.
    StepLeft(nav);
    while (s.RowNo < grid.RowCount) StepDown(nav);
  }
}

void EndTypeAheadRun(Navigation& nav) {
  // Backdated so that the next character finds a gap longer than kRunGapHundredths and starts a
  // new prefix.
  nav.State.TypeAheadTime = TenSecondsEarlier(nav.State.LastSKeyTime);
}

void MarkAction(Navigation& nav, bool mark) {
  NavigatorState& s = nav.State;
  nav.Grid.Names[s.EntryNo].Selected = mark ? 1 : 0;
  // Recorded before the step, which changes EntryNo. The row field carries an entry number here.
  Record(nav, ScreenMove::Kind::Mark, s.EntryNo);
  StepDown(nav);
}

void PageUp(Navigation& nav) {
  NavigatorState& s = nav.State;
  while (s.ScreenRow > 1 && s.RowNo > 1) StepUp(nav);
  // From the window's top row these steps scroll; the RowNo test keeps StepUp from wrapping into
  // the column before.
  for (int n = 0; n < kListRows - 1; ++n)
    if (s.RowNo > 1) StepUp(nav);
  if (s.RowNo > 1)
    for (int n = 0; n < kPageLandingSteps; ++n)
      if (s.RowNo < nav.Grid.RowCount) StepDown(nav);
}

void PageDown(Navigation& nav) {
  NavigatorState& s = nav.State;
  std::int16_t rows = nav.Grid.RowCount;
  while (s.ScreenRow < std::min(rows, kListRows) && s.RowNo < rows) StepDown(nav);
  for (int n = 0; n < kListRows - 1; ++n)
    if (s.RowNo < rows) StepDown(nav);
  // Needs no row test: with rows left below, the cursor is on the window's last row, and half a
  // window up stays inside it.
  if (s.RowNo < rows)
    for (int n = 0; n < kPageLandingSteps; ++n) StepUp(nav);
}

void HomeMove(Navigation& nav) {
  for (int n = nav.State.RowNo - 1; n > 0; --n) StepUp(nav);
  for (int n = nav.State.ColumnNo - 1; n > 0; --n) StepLeft(nav);
}

void EndMove(Navigation& nav) {
  for (int n = nav.Grid.RowCount - nav.State.RowNo; n > 0; --n) StepDown(nav);
  // The 0 after the last column ends the loop, so it takes ColumnCount steps from whatever column;
  // those past the last column only place the cursor again.
  for (std::size_t c = 1; nav.Grid.ColumnX[c] != 0; ++c) StepRight(nav);
}

// Takes single steps until the walk has arrived, or a step no longer moves.
template <typename Step, typename Arrived>
void WalkWhile(Navigation& nav, Step step, Arrived arrived) {
  while (!arrived()) {
    std::int16_t before = nav.State.EntryNo;
    step(nav);
    // Without this, a step held at the grid's edge would loop for ever.
    if (nav.State.EntryNo == before) return;
  }
}

void TypeAhead(Navigation& nav, std::uint8_t key) {
  NavigatorState& s = nav.State;
  std::int16_t found = TypeAheadFind(nav, LowerCaseChar(key));
  if (found == 0 || found == s.EntryNo) return;
  auto same_column = [&] { return ColumnOf(nav, s.EntryNo) == ColumnOf(nav, found); };
  // Columns first, as sideways steps keep the row and do not scroll. The direction is chosen again
  // for the rows: with 10 rows, going from 9 to 12 steps right to 19, then up to 12.
  WalkWhile(nav, s.EntryNo > found ? StepLeft : StepRight, same_column);
  WalkWhile(nav, s.EntryNo > found ? StepUp : StepDown, [&] { return s.EntryNo == found; });
}

// The time the s rule looks at: from the last type-ahead character to this s, whose time
// is kept as the last s.
std::int32_t SinceTypeAhead(Navigation& nav, std::uint8_t key) {
  NavigatorState& s = nav.State;
  // Other keys do not read the clock here and leave the last s time alone.
  if (!TakesSRule(key)) return 0;
  s.LastSKeyTime = nav.TimeOfDay.ReadTimeOfDay();
  return ElapsedHundredths(s.TypeAheadTime, s.LastSKeyTime);
}

void Move(Navigation& nav, KeyAction action) {
  NavigatorState& s = nav.State;
  switch (action) {
    case KeyAction::Accept:
      s.Done = s.Accepted = true;
      break;
    case KeyAction::Abort:
      s.Done = true;
      s.Accepted = false;
      break;
    case KeyAction::MarkAndStep:
    case KeyAction::UnmarkAndStep:
      MarkAction(nav, action == KeyAction::MarkAndStep);
      break;
    case KeyAction::Home:
      HomeMove(nav);
      break;
    case KeyAction::Up:
      StepUp(nav);
      break;
    case KeyAction::PageUp:
      PageUp(nav);
      break;
    case KeyAction::Left:
      StepLeft(nav);
      break;
    case KeyAction::Right:
      StepRight(nav);
      break;
    case KeyAction::End:
      EndMove(nav);
      break;
    case KeyAction::Down:
      StepDown(nav);
      break;
    case KeyAction::PageDown:
      PageDown(nav);
      break;
    // HandleKey takes this action itself and does not pass it on.
    case KeyAction::TypeAhead:
      break;
  }
}

}  // namespace

std::int16_t TypeAheadFind(Navigation& nav, std::uint8_t ch) {
  NavigatorState& s = nav.State;
  TimeStamp old = s.TypeAheadTime;
  s.TypeAheadTime = nav.TimeOfDay.ReadTimeOfDay();
  // After "a", a "b" 99 hundredths later makes "ab", and one 100 later starts again as "b". Once
  // the prefix is full, further characters are dropped but still renew the time.
  if (ElapsedHundredths(old, s.TypeAheadTime) >= kRunGapHundredths)
    s.TypeAheadPrefix.assign(1, static_cast<char>(ch));
  else if (s.TypeAheadPrefix.size() < kTypeAheadCapacity)
    s.TypeAheadPrefix += static_cast<char>(ch);
  for (std::int16_t k = 1; k <= nav.Grid.SlotCount; ++k)
    if (nav.Grid.Names[k].Name().starts_with(s.TypeAheadPrefix)) return k;
  return 0;
}

Navigation StartNavigation(Clock& clock, NameGrid& grid, bool select_mode,
                           const std::function<void(ScreenMoves&)>& show_start) {
  // Holds references to clock and grid, so both must outlive the navigation returned.
  Navigation nav{clock, grid, select_mode, NavigatorState{}, ScreenMoves{}};
  nav.State.CursorX = grid.ColumnX[1];
  PlaceCursor(nav);
  show_start(nav.Moves);
  // No run of type-ahead or s goes on from before the start.
  TimeStamp start = TenSecondsEarlier(clock.ReadTimeOfDay());
  nav.State.TypeAheadTime = nav.State.LastSKeyTime = start;
  return nav;
}

void HandleKey(Navigation& nav, std::uint8_t key) {
  // The elapsed time is taken before EndTypeAheadRun below moves TypeAheadTime back; the other
  // order would hide a run still going on.
  KeyAction action = ClassifyKey(key, SinceTypeAhead(nav, key), nav.SelectMode);
  if (action == KeyAction::TypeAhead) {
    TypeAhead(nav, key);
    return;
  }
  Move(nav, action);
  EndTypeAheadRun(nav);
}
