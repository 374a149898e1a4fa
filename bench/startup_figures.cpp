/*
 * Times skimbler's start-up beside a plain reading of the directory, ls, fzf and nnn, then turns
 * the samples into table rows. MeasureStartup finds the name to wait for and runs MeasureOnce once
 * as a warm-up, then once per recorded run. The Measure functions share a Run and append to the
 * series of its StartupSamples; a program that misses its goal adds a NaN, so the entries of a
 * series stay in step with the runs. AddStartupFigures later reads those series, choosing rows and
 * targets by whether the files fit in kMaxEntries.
 */
#include "bench/startup_figures.h"

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "bench/bench_directories.h"
#include "bench/process_timing.h"
#include "bench/screen_names.h"
#include "picker/directory_search.h"
#include "picker/ordering.h"
#include "picker/picker_state.h"
#include "tests/support/process_runner.h"
#include "tests/support/unique_fd.h"

namespace {

// A placeholder that keeps a run's position in its series. NaN compares false even with itself, so
// test for it with std::isnan or std::isfinite.
constexpr double kMissing = NAN;
// For waits that grow with the number of files; the others are given 10 seconds.
constexpr int kLongWaitMs = 180'000;
constexpr int kQuietMs = 50;

// The name skimbler shows first: the least of the first 1,200 names the search gives.
std::string FirstShownName(const std::string& directory) {
  // The search order need not be sorted, so past kMaxEntries the least name of the whole directory
  // may not be among those read. Using the picker's own search and CompareNames keeps the cut and
  // the ordering the same as the picker's code.
  std::unique_ptr<DirectorySearch> search = MakePosixDirectorySearch();
  SearchRecord record;
  std::string least;
  int count = 0;
  for (int error = search->FindFirstEntry(directory + "/*.*", record);
       error == 0 && count < kMaxEntries; error = search->FindNextEntry(record), ++count) {
    // The first name is taken without comparing, since least holds no name yet.
    if (count == 0 || CompareNames(record.Name(), least) < 0) least = record.Name();
  }
  return least;
}

double Elapsed(Instant from, const std::optional<Instant>& to) {
  return to ? MsBetween(from, *to) : kMissing;
}

void Warn(const char* program, int files, const char* what) {
  std::fprintf(stderr, "bench: %s on %d files: %s\n", program, files, what);
}

// Skimbler, Hook and Samples are references, so what they refer to must outlive the Run; Directory
// and FirstName are its own copies.
struct Run {
  const std::string& Skimbler;
  int Files;
  std::string Directory;
  std::string FirstName;
  const OnFirstScreen& Hook;
  StartupSamples& Samples;
};

void MeasureFloor(Run& run) {
  PipelineRun floor = RunPipeline({{"ls", "-f", run.Directory}, {"wc", "-l"}});
  // ls -f also lists "." and "..", so 1,000 files give 1,002 lines. Empty output reads as 0 and
  // never matches.
  bool right = std::atol(floor.Output.c_str()) == run.Files + 2;
  if (!right) Warn("ls -f | wc -l", run.Files, "wrong count");
  run.Samples.FloorMs.push_back(right ? floor.Ms : kMissing);
  // The memory sample is kept even when the count is wrong; only the time becomes NaN.
  run.Samples.FloorKiB.push_back(static_cast<double>(floor.PeakKiB.front()));
}

// Start to the first screen; past the table's size, start to the report, then Enter to the
// screen.
void MeasureSkimblerStart(Run& run, PtySession& program) {
  StartupSamples& s = run.Samples;
  if (run.Files <= kMaxEntries) {
    s.SkimblerMs.push_back(Elapsed(program.Started(), ShownAt(program, run.FirstName, 10'000)));
    s.SkimblerAfterEnterMs.push_back(kMissing);
    return;
  }
  // Enter is sent even if this wait fails, so both series still get their entry.
  s.SkimblerMs.push_back(
      Elapsed(program.Started(), ShownAt(program, "CR to continue", kLongWaitMs)));
  program.Send("\r");
  Instant enter = program.SentAt();
  s.SkimblerAfterEnterMs.push_back(Elapsed(enter, ShownAt(program, run.FirstName, 10'000)));
}

// What the terminal showed when a program did not get where it was expected to.
void ShowScreen(const PtySession& program) {
  std::string screen = program.Screen();
  while (!screen.empty() && (screen.back() == '\n' || screen.back() == ' ')) screen.pop_back();
  std::fprintf(stderr, "%s\n", screen.c_str());
}

void MeasureSkimbler(Run& run) {
  StartupSamples& s = run.Samples;
  PtySession program({.argv = {run.Skimbler, "out.lst"}, .cwd = run.Directory});
  MeasureSkimblerStart(run, program);
  // Relies on MeasureSkimblerStart having just added this run's entry to SkimblerMs.
  if (std::isnan(s.SkimblerMs.back())) {
    Warn("skimbler", run.Files, "no first screen; the terminal shows:");
    ShowScreen(program);
  }
  QuietAfter(program, program.Started(), kQuietMs);
  // The bytes and names are taken before the hook and Esc, either of which can make skimbler write
  // more.
  s.SkimblerStartBytes.push_back(static_cast<double>(program.BytesRead()));
  s.StartFloorBytes.push_back(static_cast<double>(NameBytesShown(program)));
  // The warm-up passes an empty hook, which tests false here; calling it would throw.
  if (run.Hook && std::isfinite(s.SkimblerMs.back())) run.Hook(program);
  program.Send("\033");
  Instant esc = program.SentAt();
  bool exited = Exited(program, 10'000);
  s.SkimblerEscMs.push_back(exited ? MsBetween(esc, program.ExitedAt()) : kMissing);
  s.SkimblerKiB.push_back(exited ? static_cast<double>(program.PeakKiB()) : kMissing);
  // skimbler runs inside the measured directory, so a list left there would be one more file: ls
  // -f would then print Files + 3 lines and the next floor sample would be rejected.
  if (access((run.Directory + "/out.lst").c_str(), F_OK) == 0) {
    Warn("skimbler", run.Files, "wrote out.lst after Esc; removed");
    unlink((run.Directory + "/out.lst").c_str());
  }
}

void MeasureLs(Run& run) {
  PtySession program({.argv = {"ls", "-C", run.Directory}, .emulate = false});
  bool exited = Exited(program, kLongWaitMs);
  run.Samples.LsMs.push_back(exited ? MsBetween(program.Started(), program.ExitedAt()) : kMissing);
  run.Samples.LsKiB.push_back(exited ? static_cast<double>(program.PeakKiB()) : kMissing);
}

// find feeds fzf through a pipe; the list is read when fzf counts every name.
void MeasureFzf(Run& run) {
  // Taken before find starts, so the fzf figure covers find's start and its walk as well.
  Instant started = std::chrono::steady_clock::now();
  Pipe names = MakePipe();
  StartedProcess find({"find", run.Directory, "-type", "f"}, {.stdout_fd = names.write.get()});
  // A pipe's reader sees the end of input only when every write end is closed; with this copy
  // open, fzf would go on waiting after find ended.
  names.write.Reset();
  PtySession program({.argv = {"fzf", "-m"}, .stdin_fd = names.read.get()});
  // With no reader left once fzf exits, a find still writing gets an error instead of blocking on
  // a full pipe, which would hold up Finish below.
  names.read.Reset();
  std::string count = std::to_string(run.Files);
  // fzf shows matches over total, so 1,000 files are all read when "1000/1000" appears.
  std::optional<Instant> listed = ShownAt(program, count + "/" + count, kLongWaitMs);
  run.Samples.FzfMs.push_back(Elapsed(started, listed));
  QuietAfter(program, listed.value_or(started), kQuietMs);
  program.Send("\033");
  Instant esc = program.SentAt();
  bool exited = Exited(program, 10'000);
  run.Samples.FzfEscMs.push_back(exited ? MsBetween(esc, program.ExitedAt()) : kMissing);
  run.Samples.FzfKiB.push_back(exited ? static_cast<double>(program.PeakKiB()) : kMissing);
  find.Finish();
}

void MeasureNnn(Run& run) {
  PtySession program({.argv = {"nnn", "-p", "-", run.Directory}});
  run.Samples.NnnMs.push_back(
      Elapsed(program.Started(), ShownAt(program, BenchFileName(0), kLongWaitMs)));
  QuietAfter(program, program.Started(), kQuietMs);
  program.Send("q");
  // nnn's time to quit is not recorded; the wait serves its memory sample.
  bool exited = Exited(program, 10'000);
  run.Samples.NnnKiB.push_back(exited ? static_cast<double>(program.PeakKiB()) : kMissing);
}

void MeasureFixedCosts(Run& run) {
  PtySession empty({.argv = {run.Skimbler, "out.lst"}, .cwd = BenchDirectory(0)});
  run.Samples.EmptyScreenMs.push_back(Elapsed(empty.Started(), ShownAt(empty, "to abort", 10'000)));
  empty.Send("\033");
  // This exit is not timed, but waiting for it keeps skimbler from running beside /bin/true.
  empty.WaitExit(10'000);
  PtySession nothing({.argv = {"/bin/true"}});
  bool exited = Exited(nothing, 10'000);
  run.Samples.TrueMs.push_back(exited ? MsBetween(nothing.Started(), nothing.ExitedAt())
                                      : kMissing);
}

void MeasureOnce(Run& run) {
  // In larger directories these two series stay empty, and AddTimes leaves their rows out by the
  // same test; change both together.
  if (run.Files <= kMaxEntries) MeasureFixedCosts(run);
  MeasureFloor(run);
  MeasureSkimbler(run);
  MeasureLs(run);
  MeasureFzf(run);
  MeasureNnn(run);
}

}  // namespace

StartupSamples MeasureStartup(const std::string& skimbler, int files, int runs,
                              const OnFirstScreen& on_first_screen) {
  std::string directory = BenchDirectory(files);
  std::string first = FirstShownName(directory);
  StartupSamples warm_up;
  OnFirstScreen none;
  // The warm-up fills its own samples, which are dropped, so none of its figures reach the caller.
  Run warm{skimbler, files, directory, first, none, warm_up};
  MeasureOnce(warm);
  StartupSamples samples;
  for (int n = 0; n < runs; ++n) {
    std::fprintf(stderr, "bench: %d files, run %d of %d\n", files, n + 1, runs);
    Run run{skimbler, files, directory, first, on_first_screen, samples};
    MeasureOnce(run);
  }
  return samples;
}

namespace {

std::string Count(int files) {
  std::string digits = std::to_string(files);
  // Works from the right, so a comma put in does not shift the places still to come: 1000000
  // becomes 1000,000, then 1,000,000. The index is signed because two digits start it at -1, where
  // an unsigned one would wrap.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

Limit AtMost(double value) {
  return Limit{value, false};
}

// The targets: at most these ratios of skimbler's time to the others', where one is set.
struct RatioTargets {
  std::optional<Limit> Floor, Fzf, Nnn;
};

// Sizes above kMaxEntries but below 1,000,000 get no targets. For a small directory, 6 ms against
// a floor of 4 ms is 1.5, within the 2.0 allowed.
RatioTargets TargetsFor(int files) {
  if (files <= kMaxEntries) return {AtMost(2.0), AtMost(0.5), AtMost(0.5)};
  if (files >= 1'000'000) return {AtMost(1.3), AtMost(0.7), AtMost(0.2)};
  return {};
}

void AddTimes(FigureTable& table, int files, const StartupSamples& s) {
  if (files <= kMaxEntries) {
    table.Add("skimbler out.lst: start to first screen", Unit::Ms, s.SkimblerMs);
  } else {
    table.Add("skimbler out.lst: start to \"CR to continue\"", Unit::Ms, s.SkimblerMs);
    table.Add("skimbler: then Enter to first screen", Unit::Ms, s.SkimblerAfterEnterMs);
  }
  table.Add("floor: ls -f DIR | wc -l, to exit", Unit::Ms, s.FloorMs);
  table.Add("ls -C DIR on the pty, to exit", Unit::Ms, s.LsMs);
  table.Add("find DIR -type f | fzf -m: count shown", Unit::Ms, s.FzfMs);
  table.Add("nnn -p - DIR: first screen", Unit::Ms, s.NnnMs);
  if (files > kMaxEntries) return;
  table.Add("skimbler out.lst, no files: start to frame", Unit::Ms, s.EmptyScreenMs);
  table.Add("/bin/true on the pty, to exit", Unit::Ms, s.TrueMs);
}

void AddRatios(FigureTable& table, int files, const StartupSamples& s) {
  RatioTargets targets = TargetsFor(files);
  // SkimblerMs ends at the first screen in a small directory but at the report in a larger one, so
  // the row names must differ.
  std::string what = files <= kMaxEntries ? "skimbler screen" : "skimbler report";
  table.Add(what + " / floor", Unit::Ratio, Ratios(s.SkimblerMs, s.FloorMs), targets.Floor);
  table.Add(what + " / ls -C", Unit::Ratio, Ratios(s.SkimblerMs, s.LsMs));
  table.Add(what + " / fzf list", Unit::Ratio, Ratios(s.SkimblerMs, s.FzfMs), targets.Fzf);
  table.Add(what + " / nnn screen", Unit::Ratio, Ratios(s.SkimblerMs, s.NnnMs), targets.Nnn);
}

void AddMemory(FigureTable& table, const StartupSamples& s) {
  table.Add("peak memory: skimbler", Unit::KiB, s.SkimblerKiB, Limit{4096, true});
  table.Add("peak memory: ls -f (floor)", Unit::KiB, s.FloorKiB);
  table.Add("peak memory: ls -C", Unit::KiB, s.LsKiB);
  table.Add("peak memory: fzf", Unit::KiB, s.FzfKiB);
  table.Add("peak memory: nnn", Unit::KiB, s.NnnKiB);
}

}  // namespace

void AddStartupFigures(FigureTable& table, int files, const StartupSamples& samples) {
  table.Section("");
  table.Section("Start-up in a directory of " + Count(files) + " empty files");
  AddTimes(table, files, samples);
  AddRatios(table, files, samples);
  AddMemory(table, samples);
  // Esc times and byte counts are sampled at every size but shown only for directories that fit
  // the table.
  if (files <= kMaxEntries) {
    table.Add("bytes to the terminal: skimbler start-up", Unit::Bytes, samples.SkimblerStartBytes);
    table.Add("  floor: bytes of the names it shows", Unit::Bytes, samples.StartFloorBytes);
    table.Add("Esc to exit: skimbler", Unit::Ms, samples.SkimblerEscMs, Limit{50, true});
    table.Add("Esc to exit: fzf", Unit::Ms, samples.FzfEscMs);
  }
}
