#include "picker/selection_screen.h"

#include "picker/list_file_writer.h"
#include "picker/navigator.h"
#include "picker/ordering.h"
#include "picker/painting.h"
#include "picker/text_cut.h"

const char HelpLine[] =
    " Use:  \"s\" to select;  \" \" to deselect;  \"CR\" when done;  \"ESC\" to abort.";

namespace {

constexpr std::int16_t kPlainRowsAtMost = 23;
constexpr std::size_t kTitleRoom = 77;

void DrawSelectionFrame(Console& console, std::string_view title) {
  DrawFrame(console, 1, 23, 1, 79, title);
  console.MoveCursor(1, 24);
  console.Write(HelpLine);
  console.Flush();
}

}  // namespace

std::string SelectionTitle(const PickerOptions& options, const NameGrid& grid) {
  std::string title = " Select names for the file: " + options.OutputFileName.Shown;
  if (options.SingleMask && !grid.ListDirectory.Shown.empty())
    title += "  (Files now in " + grid.ListDirectory.Shown + ") ";
  else
    title += " ";
  return std::string(CutText(title, kTitleRoom));
}

SystemFailure SelectNames(PickerState& state) {
  Console& console = *state.Devices.ConsoleText;
  NameGrid& grid = state.Grid;
  bool select_mode = state.Options.SelectMode;
  if (!select_mode && grid.RowCount <= kPlainRowsAtMost) {
    PrintNameGrid(console, grid, select_mode);
    return {};
  }
  console.ClearWindow();
  if (select_mode) DrawSelectionFrame(console, SelectionTitle(state.Options, grid));
  console.SetTextWindow(2, 2, 78, 22);
  for (std::int16_t r = 1; r <= Smaller(ListRows, grid.RowCount); ++r) {
    console.MoveCursor(1, r);
    PaintRow(console, grid, select_mode, r);
  }
  bool accepted = NavigateNames(console, *state.Devices.TimeOfDay, grid, select_mode);
  console.SetTextWindow(1, 1, 78, 25);
  console.MoveCursor(1, 24);
  console.ClearToLineEnd();
  console.MoveCursor(1, 24);
  SystemFailure failure;
  if (select_mode && accepted) failure = WriteListFile(state);
  console.Flush();
  return failure;
}
