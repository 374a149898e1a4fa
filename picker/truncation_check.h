#pragma once

#include "console/console.h"

// The report that a source gave more names than the table holds, three lines on the
// console, and the wait for Enter. The main sequence asks it once per source so cut.
void ReportTruncation(Console& console);
