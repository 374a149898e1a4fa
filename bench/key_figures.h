#pragma once

#include <string>
#include <vector>

#include "bench/figures.h"
#include "tests/support/pty_session.h"

// What one key cost, one entry per press: key to the last byte of its answer, the bytes it
// wrote, the bytes of the names it newly showed, and of the whole rows it newly showed.
struct KeySeries {
  std::string Label{};
  std::vector<double> Ms{}, Bytes{}, FloorBytes{}, RowBytes{};
};

struct KeySamples {
  std::vector<KeySeries> Keys;  // in the order first pressed
  std::vector<double> DialogEscMs;
  std::vector<double> EchoMs;  // the machine's own floor: a raw-mode cat echoing a key
};

// Presses the key script on skimbler's first screen of 1,200 names (cursor on entry 1):
// Down within the window and scrolling, PgDn, marks, and the other moves for their latency.
void MeasureKeys(PtySession& skimbler, KeySamples& samples);

// A raw-mode cat on the pty, key to its echo, `presses` times: what waking a reader and
// writing back costs here, and how often the machine itself stalls.
void MeasureEchoFloor(int presses, KeySamples& samples);

// dialog --checklist, Esc to its exit, `runs` times.
void MeasureDialogEsc(int runs, KeySamples& samples);

void AddKeyFigures(FigureTable& table, const KeySamples& samples);
