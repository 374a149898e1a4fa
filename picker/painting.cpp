#include "picker/painting.h"

namespace {

void WriteEdge(Console& console, std::int16_t left, std::int16_t right) {
  for (std::int16_t x = static_cast<std::int16_t>(left + 1); x <= right - 1; ++x)
    console.WriteFrameGlyph(FrameGlyph::Horizontal);
}

}  // namespace

void DrawFrame(PickerState& state, std::int16_t top, std::int16_t bottom, std::int16_t left,
               std::int16_t right, std::string_view title) {
  Console& console = *state.Devices.ConsoleText;
  console.MoveCursor(left, top);
  console.WriteFrameGlyph(FrameGlyph::TopLeft);
  WriteEdge(console, left, right);
  console.WriteFrameGlyph(FrameGlyph::TopRight);
  auto length = static_cast<std::int16_t>(title.size());
  console.MoveCursor(static_cast<std::int16_t>((left + right) / 2 - length / 2), top);
  console.Write(title);
  for (std::int16_t row = static_cast<std::int16_t>(top + 1); row <= bottom - 1; ++row) {
    console.MoveCursor(left, row);
    console.WriteFrameGlyph(FrameGlyph::Vertical);
    console.MoveCursor(right, row);
    console.WriteFrameGlyph(FrameGlyph::Vertical);
  }
  console.MoveCursor(left, bottom);
  console.WriteFrameGlyph(FrameGlyph::BottomLeft);
  WriteEdge(console, left, right);
  console.WriteFrameGlyph(FrameGlyph::BottomRight);
  console.Flush();
}

void PaintRow(PickerState& state, std::int16_t row) {
  Console& console = *state.Devices.ConsoleText;
  std::int16_t y = console.CursorRow();
  for (std::int16_t c = 1; c <= state.Grid.ColumnCount; ++c) {
    console.MoveCursor(state.Grid.ColumnX[static_cast<std::size_t>(c)], y);
    const NameEntry& entry =
        state.Grid.Names[static_cast<std::int16_t>(row + (c - 1) * state.Grid.RowCount)];
    if (state.Options.SelectMode) console.Write(entry.Selected ? "s" : "-");
    console.Write(" ");
    console.Write(entry.Name());
  }
}

void PrintNameGrid(PickerState& state) {
  for (std::int16_t r = 1; r <= state.Grid.RowCount; ++r) {
    PaintRow(state, r);
    state.Devices.ConsoleText->WriteLineEnd();
  }
  state.Devices.ConsoleText->Flush();
}
