/*
 * Times skimbler beside small floor programs and adds the times of both and their ratios to the
 * table. AddFloorFigures goes through the list from Figures, and MeasurePairs runs the two
 * programs of each figure by turns through Time. A run without a result becomes NaN but keeps its
 * place, so that index k in both vectors is the same pair when Ratios divides them.
 */
#include "bench/floor_figures.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "bench/bench_directories.h"
#include "bench/pty_timer.h"

namespace {

constexpr int kTimeoutMs = 120'000;

// One program to time: its arguments, the directory it runs in and the text whose first appearance
// stops the clock.
struct Timed {
  std::vector<std::string> Argv;
  std::string Cwd;
  std::string Marker;
};

// One figure: the floor and skimbler, the goal for their ratio (none: shown only).
struct Figure {
  std::string Title;
  Timed Floor;
  Timed Skimbler;
  std::optional<double> Goal;
  int Pairs;
};

double Time(const Timed& run) {
  std::vector<char*> argv;
  // The pointers lead into run.Argv, which must stay unchanged until the run is over. The cast is
  // needed because an argv array holds char*.
  for (const std::string& arg : run.Argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  double ms = TimeToMarker(argv.data(), run.Cwd.c_str(), run.Marker.c_str(), kTimeoutMs);
  // A negative result is no time; as NaN it stays out of the medians, which it would pull down.
  return ms < 0 ? NAN : ms;
}

// Speaks up only for a run without a time. The first letter of who picks the marker to name: f for
// the floor, anything else for skimbler.
void Warn(const Figure& figure, const char* who, double ms) {
  if (std::isnan(ms))
    std::fprintf(stderr, "bench: %s: %s never showed \"%s\"\n", figure.Title.c_str(), who,
                 who[0] == 'f' ? figure.Floor.Marker.c_str() : figure.Skimbler.Marker.c_str());
}

// By turns, floor first in even pairs, so that a drift of the machine's speed weighs on both.
void MeasurePairs(const Figure& figure, std::vector<double>& floor, std::vector<double>& skimbler) {
  Time(figure.Floor);  // the warm-up: caches and page tables of both
  Time(figure.Skimbler);
  // Four pairs run as floor skimbler, skimbler floor, floor skimbler, skimbler floor.
  for (int pair = 0; pair < figure.Pairs; ++pair) {
    double f, s;
    if (pair % 2 == 0) {
      f = Time(figure.Floor);
      s = Time(figure.Skimbler);
    } else {
      s = Time(figure.Skimbler);
      f = Time(figure.Floor);
    }
    Warn(figure, "floor", f);
    Warn(figure, "skimbler", s);
    floor.push_back(f);
    skimbler.push_back(s);
  }
}

std::vector<Figure> Figures(const std::string& skimbler, const FloorPairs& pairs) {
  // The input is made here, before the first figure is measured, so that creating a million files
  // falls into no timed run.
  std::string ten = BenchDirectory(10);
  std::string twelve_hundred = BenchDirectory(1200);
  std::string million = BenchDirectory(1'000'000);
  std::string list = BenchList(1'000'000);
  // Both programs of a screen figure are timed to the same name, n0000000.dat, so their times end
  // at the same event.
  std::string first = BenchFileName(0);
  const char* note = "CR to continue";
  // A goal is the highest ratio allowed: 1.20 gives skimbler 12 ms where the floor takes 10.
  // Without a goal the ratio is shown but can't count as missed.
  return {
      {"first screen, 10 files",
       {{FLOOR_SCREEN_PATH}, ten, first},
       {{skimbler, "out.lst"}, ten, first},
       1.20,
       pairs.Screens},
      {"first screen, 1,200 files",
       {{FLOOR_SCREEN_PATH}, twelve_hundred, first},
       {{skimbler, "out.lst"}, twelve_hundred, first},
       1.15,
       pairs.Screens},
      // The same screens beside the floor that also sets up the locale and the terminal as a
      // picker must (setlocale, setupterm): how much of the rest is skimbler's own.
      {"first screen, 10 files, floor with the terminal set up",
       {{FLOOR_SCREEN_TERMINAL_PATH}, ten, first},
       {{skimbler, "out.lst"}, ten, first},
       std::nullopt,
       pairs.Screens},
      {"first screen, 1,200 files, floor with the terminal set up",
       {{FLOOR_SCREEN_TERMINAL_PATH}, twelve_hundred, first},
       {{skimbler, "out.lst"}, twelve_hundred, first},
       std::nullopt,
       pairs.Screens},
      {"1,000,000 files to the note",
       {{FLOOR_COUNT_PATH}, million, "entries"},
       {{skimbler, "out.lst"}, million, note},
       1.05,
       pairs.Million},
      {"-i list of 1,000,000 lines to the note",
       {{FLOOR_LINES_PATH, list}, kBenchRoot, "lines"},
       {{skimbler, "out.lst", "-i", list}, kBenchRoot, note},
       1.30,
       pairs.Screens},
      {"-i list of 1,000,000 lines to the note, floor with the terminal set up",
       {{FLOOR_LINES_TERMINAL_PATH, list}, kBenchRoot, "lines"},
       {{skimbler, "out.lst", "-i", list}, kBenchRoot, note},
       std::nullopt,
       pairs.Screens},
  };
}

}  // namespace

void AddFloorFigures(FigureTable& table, const std::string& skimbler, const FloorPairs& pairs) {
  table.Section("");
  table.Section("At the floor: programs that do only what each figure needs");
  table.Note("  Each run timed in C from the fork to the first sight of a marker on the pty; the");
  table.Note("  floor program and skimbler run by turns in pairs, the ratio taken pair by pair.");
  for (const Figure& figure : Figures(skimbler, pairs)) {
    std::fprintf(stderr, "bench: floor, %s, %d pairs\n", figure.Title.c_str(), figure.Pairs);
    std::vector<double> floor, ours;
    MeasurePairs(figure, floor, ours);
    table.Add(figure.Title + ": floor", Unit::Ms, floor);
    table.Add(figure.Title + ": skimbler", Unit::Ms, ours);
    std::optional<Limit> goal;
    // false holds the goal against the median: ratios of 1.1, 1.1 and 1.9 still meet 1.20.
    if (figure.Goal) goal = Limit{*figure.Goal, false};
    // The order of the arguments matters: skimbler's time is divided by the floor's, so above 1
    // means slower than the floor.
    table.Add(figure.Title + ": skimbler / floor", Unit::Ratio, Ratios(ours, floor), goal);
  }
}
