#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "tests/support/pty_session.h"

// One sample per run in every series; a run in which a program did not get there holds NaN.
struct StartupSamples {
  std::vector<double> FloorMs, FloorKiB;
  std::vector<double> SkimblerMs;            // to the first screen, or to "CR to continue"
  std::vector<double> SkimblerAfterEnterMs;  // Enter to the first screen, past the report
  std::vector<double> SkimblerKiB, SkimblerEscMs, SkimblerStartBytes, StartFloorBytes;
  std::vector<double> LsMs, LsKiB;
  std::vector<double> FzfMs, FzfKiB, FzfEscMs;
  std::vector<double> NnnMs, NnnKiB;
  // What every start costs, whatever the directory: skimbler to its frame with no names,
  // and an exec of /bin/true, both on the pty.
  std::vector<double> EmptyScreenMs, TrueMs;
};

// Called with skimbler's first screen shown and quiet, before Esc ends it.
using OnFirstScreen = std::function<void(PtySession&)>;

// Runs, `runs` times after one unrecorded warm-up, the reading floor, skimbler, ls -C, fzf and
// nnn on the directory of `files` empty files.
StartupSamples MeasureStartup(const std::string& skimbler, int files, int runs,
                              const OnFirstScreen& on_first_screen);

void AddStartupFigures(FigureTable& table, int files, const StartupSamples& samples);
