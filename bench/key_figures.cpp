/*
 * Sends keys to programs on a pseudo-terminal and records how long each takes to settle and how
 * many bytes it causes. Press gathers the samples into series by label, and calls with the same
 * KeySamples add to the same series. AddKeyFigures then reads them back by label, so a label used
 * in MeasureKeys must match the one looked up in AddBytes. An echo through cat and the exit of
 * dialog give figures to compare with.
 */
#include "bench/key_figures.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "bench/process_timing.h"
#include "bench/screen_names.h"

namespace {

constexpr int kQuietMs = 30;
constexpr const char* kDown = "\033[B";
constexpr const char* kUp = "\033[A";
constexpr const char* kRight = "\033[C";
constexpr const char* kLeft = "\033[D";
constexpr const char* kPgDn = "\033[6~";
constexpr const char* kPgUp = "\033[5~";
constexpr const char* kHome = "\033[H";
constexpr const char* kEnd = "\033[F";

// Finds the series by label or appends it, so the table lists keys in the order they were first
// pressed. The reference lasts until the next new label, as push_back may move the elements.
KeySeries& SeriesFor(KeySamples& samples, const std::string& label) {
  auto found = std::find_if(samples.Keys.begin(), samples.Keys.end(),
                            [&](const KeySeries& s) { return s.Label == label; });
  if (found != samples.Keys.end()) return *found;
  samples.Keys.push_back(KeySeries{.Label = label});
  return samples.Keys.back();
}

// Null when that key was never pressed; AddBytes then leaves out its rows.
const KeySeries* Find(const KeySamples& samples, const std::string& label) {
  for (const KeySeries& series : samples.Keys)
    if (series.Label == label) return &series;
  return nullptr;
}

// One press: the time to the last output that followed it, with the screen quiet after.
void Press(PtySession& program, KeySamples& samples, const std::string& label,
           const std::string& bytes, int times = 1) {
  for (int n = 0; n < times; ++n) {
    // Names, rows and byte count are taken before the key is sent; the floors and the bytes are
    // differences from this state.
    std::set<std::string> names = NamesShown(program);
    std::vector<std::string> rows = ListRowsShown(program);
    std::size_t written = program.BytesRead();
    program.Send(bytes);
    Instant sent = program.SentAt();
    Instant last = QuietAfter(program, sent, kQuietMs);
    // Four vectors grow together here, so index k means the same press in each; Excess and Ratios
    // depend on that.
    KeySeries& series = SeriesFor(samples, label);
    series.Ms.push_back(MsBetween(sent, last));
    series.Bytes.push_back(static_cast<double>(program.BytesRead() - written));
    series.FloorBytes.push_back(static_cast<double>(NewNameBytes(names, NamesShown(program))));
    series.RowBytes.push_back(static_cast<double>(NewRowBytes(rows, ListRowsShown(program))));
  }
}

// Bytes written beyond the floor, press by press.
std::vector<double> Excess(const KeySeries& series) {
  std::vector<double> over;
  for (std::size_t k = 0; k < series.Bytes.size(); ++k)
    over.push_back(series.Bytes[k] - series.FloorBytes[k]);
  return over;
}

void AddBytes(FigureTable& table, const KeySamples& samples) {
  if (const KeySeries* down = Find(samples, "Down within the window"))
    table.Add("Down within the window: bytes", Unit::Bytes, down->Bytes, Limit{16, true});
  if (const KeySeries* scroll = Find(samples, "Down that scrolls")) {
    table.Add("Down that scrolls: bytes", Unit::Bytes, scroll->Bytes);
    table.Add("  floor: bytes of the new row's names", Unit::Bytes, scroll->FloorBytes);
    table.Add("  bytes over the floor", Unit::Bytes, Excess(*scroll), Limit{40, true});
    table.Add("  the new row's whole text (frame, blanks)", Unit::Bytes, scroll->RowBytes);
  }
  if (const KeySeries* page = Find(samples, "PgDn")) {
    table.Add("PgDn: bytes", Unit::Bytes, page->Bytes);
    table.Add("  floor: bytes of the 20 new rows' names", Unit::Bytes, page->FloorBytes);
    // A press that showed no new names has a floor of 0, and Ratios drops it.
    table.Add("  bytes / floor", Unit::Ratio, Ratios(page->Bytes, page->FloorBytes),
              Limit{1.3, true});
    table.Add("  the new rows' whole text (frame, blanks)", Unit::Bytes, page->RowBytes);
  }
  if (const KeySeries* mark = Find(samples, "s (mark)")) {
    table.Add("s (mark): bytes", Unit::Bytes, mark->Bytes);
    // One byte for each press, repeated so that the floor has as many samples as the row above.
    table.Add("  floor: the mark character", Unit::Bytes,
              std::vector<double>(mark->Bytes.size(), 1));
  }
}

void AddLatencies(FigureTable& table, const KeySamples& samples) {
  std::vector<double> every;
  for (const KeySeries& series : samples.Keys) {
    table.Add("key to quiet: " + series.Label, Unit::Ms, series.Ms, Limit{5, true});
    // Pooled so that the last row covers all keys: with EverySample set, a single press over 5 ms
    // misses its target.
    every.insert(every.end(), series.Ms.begin(), series.Ms.end());
  }
  table.Add("key to quiet: every key above", Unit::Ms, every, Limit{5, true});
  table.Add("  floor: raw-mode cat, key to its echo", Unit::Ms, samples.EchoMs);
}

}  // namespace

// The order matters, because each press starts where the one before left the cursor, and labels
// such as "Down that scrolls" hold only from there. A change in the number of presses shifts every
// later series.
void MeasureKeys(PtySession& skimbler, KeySamples& samples) {
  Press(skimbler, samples, "Down within the window", kDown, 20);
  Press(skimbler, samples, "Down that scrolls", kDown, 10);
  Press(skimbler, samples, "PgDn", kPgDn, 5);
  Press(skimbler, samples, "s (mark)", "s", 5);
  Press(skimbler, samples, "space (unmark)", " ", 2);
  Press(skimbler, samples, "Up within the window", kUp, 5);
  Press(skimbler, samples, "PgUp", kPgUp, 3);
  Press(skimbler, samples, "Right", kRight, 3);
  Press(skimbler, samples, "Left", kLeft, 3);
  // Paired, so that the second End starts from the top again and the type-ahead below begins at
  // entry 1.
  for (int n = 0; n < 2; ++n) {
    Press(skimbler, samples, "End (299 down, 3 right)", kEnd);
    Press(skimbler, samples, "Home (back)", kHome);
  }
  // From entry 1: n, n0, n00 and n000 stay on it; n0001 is entry 1001 (row 101 of column 4),
  // n00011 entry 1101 (row 201), so each of the last two keys walks 100 rows.
  for (char c : std::string("n000"))
    Press(skimbler, samples, "type-ahead n, n0, n00, n000: no move", {c});
  Press(skimbler, samples, "type-ahead n0001: 3 right, 100 down", "1");
  Press(skimbler, samples, "type-ahead n00011: 100 down", "1");
  Press(skimbler, samples, "Home (back)", kHome);
}

void MeasureEchoFloor(int presses, KeySamples& samples) {
  // With the terminal's own echo off, each x comes back from cat alone. The word "ready" is
  // printed after stty has succeeded, so no key is sent before raw mode is set.
  PtySession cat({.argv = {"sh", "-c", "stty raw -echo && echo ready && exec cat"}});
  std::optional<Instant> ready = ShownAt(cat, "ready", 10'000);
  // No samples are added then, and the floor's row shows a count of 0.
  if (!ready) return;
  QuietAfter(cat, *ready, kQuietMs);
  for (int n = 0; n < presses; ++n) {
    cat.Send("x");
    Instant sent = cat.SentAt();
    samples.EchoMs.push_back(MsBetween(sent, QuietAfter(cat, sent, kQuietMs)));
  }
}

void MeasureDialogEsc(int runs, KeySamples& samples) {
  for (int n = 0; n < runs; ++n) {
    PtySession dialog({.argv = {"dialog", "--checklist", "Pick", "20", "60", "12", "one", "first",
                                "off", "two", "second", "off", "three", "third", "off"}});
    std::optional<Instant> shown = ShownAt(dialog, "third", 10'000);
    // If the dialog never appeared, the wait counts from its start instead, and Esc is still sent.
    QuietAfter(dialog, shown.value_or(dialog.Started()), kQuietMs);
    dialog.Send("\033");
    Instant esc = dialog.SentAt();
    bool exited = Exited(dialog, 10'000);
    // Timed to the exit of the process, not to its last output. A failed run adds NaN, which the
    // summary leaves out.
    samples.DialogEscMs.push_back(shown && exited ? MsBetween(esc, dialog.ExitedAt()) : NAN);
  }
}

void AddKeyFigures(FigureTable& table, const KeySamples& samples) {
  // An empty title prints a blank line, and Missed does not take it for a section name.
  table.Section("");
  table.Section("Keys on 1,200 names (skimbler; every press of every run)");
  AddBytes(table, samples);
  AddLatencies(table, samples);
  table.Add("Esc to exit: dialog --checklist", Unit::Ms, samples.DialogEscMs);
}
