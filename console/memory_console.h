#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "console/clock.h"
#include "console/console.h"
#include "console/screen_model.h"

// The console for tests: an in-memory 80 by 25 screen, a scripted keyboard that moves a
// manual clock as each key is read, and a count of the operations that reach the screen.
class MemoryConsole final : public Console {
 public:
  struct Counts {
    int Writes = 0;  // Write and WriteFrameGlyph calls
    int InsertLines = 0;
    int DeleteLines = 0;
    int ClearWindows = 0;
    int LinesRead = 0;
    int KeyboardReleases = 0;
    int KeysMissing = 0;  // reads after the script ran out: each gave Esc
  };

  void SetTextWindow(std::int16_t left, std::int16_t top, std::int16_t right,
                     std::int16_t bottom) override;
  void MoveCursor(std::int16_t column, std::int16_t row) override;
  std::int16_t CursorColumn() override { return screen_.CursorColumn(); }
  std::int16_t CursorRow() override { return screen_.CursorRow(); }
  void ClearWindow() override;
  void ClearToLineEnd() override;
  void InsertLine() override;
  void DeleteLine() override;
  void Write(std::string_view text) override;
  void WriteLineEnd() override;
  void WriteFrameGlyph(FrameGlyph glyph) override;
  void Flush() override {}
  std::uint8_t ReadKeyByte() override;
  void ReadLine() override;
  void ReleaseKeyboard() override { ++counts_.KeyboardReleases; }
  SystemFailure Failure() const override { return failure_; }
  // From now on the device has failed: every key is Esc.
  void Fail(SystemFailure failure) { failure_ = std::move(failure); }

  // Keys to come: each byte is read after the clock has moved on by gap hundredths.
  void QueueKeys(std::string_view bytes, int gap_hundredths = 0);
  bool KeysLeft() const { return !keys_.empty(); }

  ManualClock& TimeOfDay() { return clock_; }
  const ScreenModel& Screen() const { return screen_; }
  ScreenModel& Screen() { return screen_; }
  const Counts& OperationCounts() const { return counts_; }
  void ResetCounts() { counts_ = Counts{}; }
  // Everything written, with "\n" for each line end: what plain output looks like.
  const std::string& Transcript() const { return transcript_; }

 private:
  struct Key {
    std::uint8_t Byte;
    int Gap;
  };
  ScreenModel screen_;
  ManualClock clock_;
  std::deque<Key> keys_;
  Counts counts_;
  std::string transcript_;
  SystemFailure failure_;
};
