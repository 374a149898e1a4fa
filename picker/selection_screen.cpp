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

void DrawSelectionFrame(PickerState& state) {
  DrawFrame(state, 1, 23, 1, 79, SelectionTitle(state));
  state.Devices.ConsoleText->MoveCursor(1, 24);
  state.Devices.ConsoleText->Write(HelpLine);
  state.Devices.ConsoleText->Flush();
}

}  // namespace

std::string SelectionTitle(const PickerState& state) {
  std::string title = " Select names for the file: " + state.Options.OutputFileName.Shown;
  if (state.Options.SingleMask && !state.Grid.ListDirectory.Shown.empty())
    title += "  (Files now in " + state.Grid.ListDirectory.Shown + ") ";
  else
    title += " ";
  return std::string(CutText(title, kTitleRoom));
}

SystemFailure SelectNames(PickerState& state) {
  if (!state.Options.SelectMode && state.Grid.RowCount <= kPlainRowsAtMost) {
    PrintNameGrid(state);
    return {};
  }
  Console& console = *state.Devices.ConsoleText;
  console.ClearWindow();
  if (state.Options.SelectMode) DrawSelectionFrame(state);
  console.SetTextWindow(2, 2, 78, 22);
  for (std::int16_t r = 1; r <= Smaller(ListRows, state.Grid.RowCount); ++r) {
    console.MoveCursor(1, r);
    PaintRow(state, r);
  }
  bool accepted = NavigateNames(state);
  console.SetTextWindow(1, 1, 78, 25);
  console.MoveCursor(1, 24);
  console.ClearToLineEnd();
  console.MoveCursor(1, 24);
  SystemFailure failure;
  if (state.Options.SelectMode && accepted) failure = WriteListFile(state);
  console.Flush();
  return failure;
}
