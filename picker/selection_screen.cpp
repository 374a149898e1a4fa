/*
 * Runs the selection from the laid-out grid to the user's answer. SelectNames paints the frame and
 * the first rows, then hands over to NavigateNames, whose loop reads one key, lets the navigator
 * record moves and draws them. Afterwards it clears the help row.
 */
#include "picker/selection_screen.h"

#include "picker/navigator.h"
#include "picker/painting.h"
#include "picker/screen_geometry.h"
#include "picker/text_cut.h"

namespace {

void SetWindow(Console& console, const ScreenWindow& window) {
  console.SetTextWindow(window.Left, window.Top, window.Right, window.Bottom);
}

}  // namespace

bool NavigateNames(Console& console, Clock& clock, NameGrid& grid, bool select_mode) {
  auto draw = [&](ScreenMoves& moves) { DrawMoves(console, grid, select_mode, moves); };
  Navigation nav = StartNavigation(clock, grid, select_mode, [&](ScreenMoves& moves) {
    draw(moves);
    console.Flush();
  });
  while (!nav.State.Done) {
    HandleKey(nav, console.ReadKeyByte());
    draw(nav.Moves);
  }
  return nav.State.Accepted;
}

std::string SelectionTitle(const PickerOptions& options, const NameGrid& grid) {
  std::string title = " Select names for the file: " + options.OutputFileName.Shown;
  if (options.SingleMask && !grid.ListDirectory.Shown.empty())
    title += "  (Files now in " + grid.ListDirectory.Shown + ") ";
  else
    title += " ";
  // The 28 bytes of lead and at most 48 of file name fit the 77 columns, so a cut falls on the
  // directory part.
  return std::string(CutText(title, kTitleRoom));
}

bool SelectNames(Console& console, Clock& clock, const PickerOptions& options, NameGrid& grid) {
  bool select_mode = options.SelectMode;
  if (!select_mode && grid.RowCount <= kPlainRowsAtMost) {
    PrintNameGrid(console, grid, select_mode);
    return false;
  }
  console.ClearWindow();
  if (select_mode) DrawSelectionFrame(console, SelectionTitle(options, grid));
  SetWindow(console, kListWindow);
  PaintFirstRows(console, grid, select_mode);
  bool accepted = NavigateNames(console, clock, grid, select_mode);
  // Row 24 lies outside the 21-row list window, so the wider window must be set before the cursor
  // goes there.
  SetWindow(console, kEndWindow);
  console.MoveCursor(1, kHelpRow);
  console.ClearToLineEnd();
  console.MoveCursor(1, kHelpRow);
  console.Flush();
  return select_mode && accepted;
}
