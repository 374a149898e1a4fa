#include "picker/selection_screen.h"

#include "picker/navigator.h"
#include "picker/ordering.h"
#include "picker/painting.h"
#include "picker/screen_geometry.h"
#include "picker/text_cut.h"

namespace {

const char kHelpLine[] =
    " Use:  \"s\" to select;  \" \" to deselect;  \"CR\" when done;  \"ESC\" to abort.";

void SetWindow(Console& console, const ScreenWindow& window) {
  console.SetTextWindow(window.Left, window.Top, window.Right, window.Bottom);
}

void DrawSelectionFrame(Console& console, std::string_view title) {
  DrawFrame(console, FrameBox.Top, FrameBox.Bottom, FrameBox.Left, FrameBox.Right, title);
  console.MoveCursor(1, HelpRow);
  console.Write(kHelpLine);
  console.Flush();
}

}  // namespace

std::string SelectionTitle(const PickerOptions& options, const NameGrid& grid) {
  std::string title = " Select names for the file: " + options.OutputFileName.Shown;
  if (options.SingleMask && !grid.ListDirectory.Shown.empty())
    title += "  (Files now in " + grid.ListDirectory.Shown + ") ";
  else
    title += " ";
  return std::string(CutText(title, TitleRoom));
}

bool SelectNames(Console& console, Clock& clock, const PickerOptions& options, NameGrid& grid) {
  bool select_mode = options.SelectMode;
  if (!select_mode && grid.RowCount <= PlainRowsAtMost) {
    PrintNameGrid(console, grid, select_mode);
    return false;
  }
  console.ClearWindow();
  if (select_mode) DrawSelectionFrame(console, SelectionTitle(options, grid));
  SetWindow(console, ListWindow);
  for (std::int16_t r = 1; r <= Smaller(ListRows, grid.RowCount); ++r) {
    console.MoveCursor(1, r);
    PaintRow(console, grid, select_mode, r);
  }
  bool accepted = NavigateNames(console, clock, grid, select_mode);
  SetWindow(console, EndWindow);
  console.MoveCursor(1, HelpRow);
  console.ClearToLineEnd();
  console.MoveCursor(1, HelpRow);
  console.Flush();
  return select_mode && accepted;
}
