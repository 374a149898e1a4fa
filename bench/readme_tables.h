#pragma once

#include <cstdio>

#include "bench/figures.h"

// The README's performance tables, in its markdown, filled from this run's figures: the
// line that says when and on what they were measured, the start-up table, the floor pairs
// and the bytes of each key. A figure the run lacks shows as "-".
void PrintReadmeTables(const FigureTable& table, int runs, int large_runs, std::FILE* out);
