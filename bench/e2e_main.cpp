// End-to-end figures: skimbler beside the reading floor, ls, fzf, nnn and dialog, each on an
// 80 by 25 pseudo-terminal, in the same run. Figures are printed, never asserted.
// Then skimbler beside the floor programs, pair by pair.
//   e2e_bench [--runs N] [--large-runs N] [--sizes 1200,100000,1000000] [--skimbler PATH]
//             [--pairs N] [--million-pairs N] [--floor-only]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/floor_figures.h"
#include "bench/key_figures.h"
#include "bench/readme_tables.h"
#include "bench/startup_figures.h"
#include "picker/picker_state.h"

namespace {

struct Options {
  int Runs = 11;      // on 1,200 files, where a run is short
  int LargeRuns = 5;  // on the larger directories
  std::vector<int> Sizes{1200, 100'000, 1'000'000};
  std::string Skimbler = SKIMBLER_PATH;  // another build of it, to compare
  FloorPairs Pairs;
  bool FloorOnly = false;
};

std::vector<int> ParseSizes(const char* text) {
  std::vector<int> sizes;
  std::istringstream list(text);
  for (std::string item; std::getline(list, item, ',');) sizes.push_back(std::atoi(item.c_str()));
  return sizes;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  // The one option without a value, wherever it stands.
  std::vector<char*> args(argv, argv + argc);
  std::erase_if(args, [&](const char* arg) {
    bool floor_only = std::strcmp(arg, "--floor-only") == 0;
    options.FloorOnly = options.FloorOnly || floor_only;
    return floor_only;
  });
  argc = static_cast<int>(args.size());
  argv = args.data();
  for (int k = 1; k + 1 < argc; k += 2) {
    if (std::strcmp(argv[k], "--pairs") == 0) {
      options.Pairs.Screens = std::atoi(argv[k + 1]);
    } else if (std::strcmp(argv[k], "--million-pairs") == 0) {
      options.Pairs.Million = std::atoi(argv[k + 1]);
    } else if (std::strcmp(argv[k], "--runs") == 0) {
      options.Runs = std::atoi(argv[k + 1]);
    } else if (std::strcmp(argv[k], "--large-runs") == 0) {
      options.LargeRuns = std::atoi(argv[k + 1]);
    } else if (std::strcmp(argv[k], "--sizes") == 0) {
      options.Sizes = ParseSizes(argv[k + 1]);
    } else if (std::strcmp(argv[k], "--skimbler") == 0) {
      options.Skimbler = argv[k + 1];
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && options.Runs > 0 && options.LargeRuns > 0 && options.Pairs.Screens > 0 &&
         options.Pairs.Million > 0;
}

}  // namespace

// A session that cannot start or reach its terminal says so; its figure shows as missing.
void ReportPtyFailure(const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
}

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: e2e_bench [--runs N] [--large-runs N] [--sizes A,B,...] "
                 "[--skimbler PATH] [--pairs N] [--million-pairs N] [--floor-only]\n");
    return 2;
  }
  FigureTable table;
  table.Note("Times run from the fork to the event, read off the pty as the bytes arrive;");
  table.Note("medians of the runs after one warm-up run, ratios taken run by run. Peak memory");
  table.Note("is each child's own ru_maxrss from wait4 (its VmHWM). ls -C output is counted,");
  table.Note("not emulated. Byte floors: the bytes of the names a key newly shows.");
  KeySamples keys;
  if (options.FloorOnly) options.Sizes.clear();
  for (int files : options.Sizes) {
    bool small = files <= kMaxEntries;
    OnFirstScreen on_screen;
    if (small) on_screen = [&keys](PtySession& program) { MeasureKeys(program, keys); };
    StartupSamples samples = MeasureStartup(options.Skimbler, files,
                                            small ? options.Runs : options.LargeRuns, on_screen);
    AddStartupFigures(table, files, samples);
  }
  if (!keys.Keys.empty()) {
    MeasureEchoFloor(200, keys);
    MeasureDialogEsc(std::min(options.Runs, 3), keys);  // a second each: ncurses' Esc delay
    AddKeyFigures(table, keys);
  }
  AddFloorFigures(table, options.Skimbler, options.Pairs);
  table.Print(stdout);
  std::vector<std::string> missed = table.Missed();
  std::printf("\n%zu target(s) missed%s\n", missed.size(), missed.empty() ? "" : ":");
  for (const std::string& label : missed) std::printf("  %s\n", label.c_str());
  std::printf("\n== the README's tables (Performance), from this run\n\n");
  PrintReadmeTables(table, options.Runs, options.LargeRuns, stdout);
  return 0;
}
