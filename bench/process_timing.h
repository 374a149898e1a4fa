#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_session.h"

using Instant = std::chrono::steady_clock::time_point;
using Command = std::vector<std::string>;

// Milliseconds from one instant to a later one.
double MsBetween(Instant from, Instant to);

// The arrival of the output that put the text on the session's screen; nothing at the timeout
// or once the program has gone.
std::optional<Instant> ShownAt(PtySession& session, std::string_view text, int timeout_ms);

// Reads until nothing has come for quiet_ms; the arrival of the last output after `since`,
// or `since` when none came.
Instant QuietAfter(PtySession& session, Instant since, int quiet_ms);

// Reads to the program's exit and reaps it; whether it ended within the timeout.
bool Exited(PtySession& session, int timeout_ms);

struct PipelineRun {
  double Ms = 0;              // from the first start to the last exit
  std::vector<long> PeakKiB;  // each command's own
  std::string Output;         // what the last command wrote
};

// Runs the commands joined by pipes, without a terminal; the last one's output is read.
PipelineRun RunPipeline(const std::vector<Command>& commands);
