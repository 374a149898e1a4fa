#pragma once

#include <string>

#include "bench/figures.h"

// How many pairs of runs each floor figure takes.
struct FloorPairs {
  int Screens = 21;  // the first screens of 10 and 1,200 files, and the list of a million lines
  int Million = 7;   // the million files, where a run reads for a while
};

// skimbler beside the programs that do only what each figure needs (the floors), timed in C
// from the fork to the first sight of a marker on a pseudo-terminal, the two run by turns in
// pairs; each pair gives one ratio. Adds a section of the times and ratios to the table.
void AddFloorFigures(FigureTable& table, const std::string& skimbler, const FloorPairs& pairs);
