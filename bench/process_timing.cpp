/*
 * Small timing helpers over a pty session, and a runner for pipelines without a terminal. The
 * session helpers take their times from when output arrived, not from when the wait returned, so a
 * quiet period or a late wake-up adds nothing to a figure.
 */
#include "bench/process_timing.h"

#include <algorithm>
#include <memory>

#include "tests/support/process_runner.h"
#include "tests/support/unique_fd.h"

double MsBetween(Instant from, Instant to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

std::optional<Instant> ShownAt(PtySession& session, std::string_view text, int timeout_ms) {
  if (!session.WaitForText(text, timeout_ms)) return std::nullopt;
  return session.LastOutputAt();
}

Instant QuietAfter(PtySession& session, Instant since, int quiet_ms) {
  session.Pump(quiet_ms);
  // The session's last output may be older than `since`, and then `since` wins.
  return std::max(since, session.LastOutputAt());
}

bool Exited(PtySession& session, int timeout_ms) {
  return session.WaitExit(timeout_ms) >= 0;
}

PipelineRun RunPipeline(const std::vector<Command>& commands) {
  Instant started = std::chrono::steady_clock::now();
  std::vector<std::unique_ptr<StartedProcess>> children;
  UniqueFd input;
  for (std::size_t k = 0; k < commands.size(); ++k) {
    bool last = k + 1 == commands.size();
    // Each pass hands its read end to the next command. The parent must not keep a write end, or
    // that reader would never see end of file; `next` lasts one pass only.
    Pipe next = last ? Pipe{} : MakePipe();
    children.push_back(std::make_unique<StartedProcess>(
        commands[k], ProcessOptions{.stdin_fd = input.get(), .stdout_fd = next.write.get()}));
    input = std::move(next.read);
  }
  PipelineRun run;
  Instant ended = started;
  for (std::unique_ptr<StartedProcess>& child : children) {
    ProcessResult result = child->Finish();
    // The latest exit counts, whichever command it belongs to.
    ended = std::max(ended, result.exited);
    run.PeakKiB.push_back(result.peak_kib);
    run.Output = std::move(result.out);
  }
  run.Ms = MsBetween(started, ended);
  return run;
}
