/*
 * Prints the benchmark's results as Markdown: a line on the run and the machine, then tables of
 * start-up costs, floor comparisons and bytes per key. Nothing is measured here except the
 * machine's own details; the figures come from a FigureTable filled beforehand. Lookup finds them
 * by section and label, and small formatters turn them into text. Labels are therefore keys shared
 * with the code that adds the figures, and rewording one on one side only turns its cell into "-"
 * without any error.
 */
#include "bench/readme_tables.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

// Size() adds the file count and a space, giving for instance "Start-up in a directory of 1,200 "
// as the section to look in.
const char kStartup[] = "Start-up in a directory of ";
const char kKeys[] = "Keys on 1,200 names";
const char kFloor[] = "At the floor";

// The format must take exactly one double. Text beyond 47 characters is cut off.
std::string Printed(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Times as the README writes them: two figures below 10 ms, whole milliseconds up to a
// second, then seconds.
std::string Ms(double ms) {
  // The value before rounding picks the unit, so 9.96 prints as "10.0 ms" and 999.7 as "1000 ms",
  // while 1500 becomes "1.5 s".
  if (ms < 10) return Printed("%.1f ms", ms);
  if (ms < 1000) return Printed("%.0f ms", ms);
  return Printed("%.1f s", ms / 1000);
}

// The floor pairs' times, closer: two decimals below 10 ms.
std::string FineMs(double ms) {
  return ms < 10 ? Printed("%.2f ms", ms) : Ms(ms);
}

// Takes KiB and returns the bare number, leaving the unit to the caller: 5120 gives "5.0" and
// 20480 gives "20".
std::string MiB(double kib) {
  return Printed(kib / 1024 < 10 ? "%.1f" : "%.0f", kib / 1024);
}

std::string Ratio(double ratio) {
  return Printed("%.2fx", ratio);
}

// Ties a table to one section of it. The table is held by reference and must outlive the Lookup;
// the section's name is its own copy.
struct Lookup {
  const FigureTable& Table;
  std::string Section;
  // The median as text, or "-".
  template <class Format>
  std::string Median(const std::string& label, Format format) const {
    const Summary* found = Table.Find(Section, label);
    return found ? format(found->Median) : "-";
  }
  // Gives the median with the extremes behind it, such as "1.12x (1.05x to 1.30x)".
  std::string Spread(const std::string& label) const {
    const Summary* found = Table.Find(Section, label);
    if (!found) return "-";
    return Ratio(found->Median) + " (" + Ratio(found->Min) + " to " + Ratio(found->Max) + ")";
  }
};

Lookup Size(const FigureTable& table, const char* files) {
  return {table, std::string(kStartup) + files + " "};
}

std::string CpuName() {
  std::ifstream info("/proc/cpuinfo");
  // The file repeats the line for each processor, and the first is enough. The 2 skips the colon
  // and the blank after it. If the file can't be opened, the loop ends at once and the fallback is
  // returned.
  for (std::string line; std::getline(info, line);)
    if (line.starts_with("model name")) return line.substr(line.find(':') + 2);
  return "an unnamed CPU";
}

void PrintWhen(int runs, int large_runs, std::FILE* out) {
  std::time_t now = std::time(nullptr);
  char date[16];
  // The date is in UTC, so it may differ from the local one around midnight.
  std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
  utsname system{};
  uname(&system);
  // Stays 0 if the load can't be read, just as the zeroed utsname prints empty names if uname
  // fails.
  double load[1] = {0};
  getloadavg(load, 1);
  std::fprintf(out,
               "Last run: %s, %s %s, %s, %ld cores, load %.1f; medians of %d runs on 1,200 "
               "files and of %d on the larger directories.\n\n",
               date, system.sysname, system.release, CpuName().c_str(),
               sysconf(_SC_NPROCESSORS_ONLN), load[0], runs, large_runs);
}

void PrintStartup(const FigureTable& table, std::FILE* out) {
  Lookup small = Size(table, "1,200"), hundred = Size(table, "100,000"),
         million = Size(table, "1,000,000");
  // An empty cell marks a figure that doesn't apply to that directory size, while "-" marks one
  // that was looked up and not found.
  auto row = [&](const char* what, const std::string& a, const std::string& b,
                 const std::string& c) {
    std::fprintf(out, "| %s | %s | %s | %s |\n", what, a.c_str(), b.c_str(), c.c_str());
  };
  auto all = [&](const char* what, const std::string& label, auto format) {
    row(what, small.Median(label, format), hundred.Median(label, format),
        million.Median(label, format));
  };
  // These ratios are looked up ready-made, not divided here from the printed medians, so they
  // needn't equal the quotient of two cells in the table. For "skimbler screen" the labels are
  // "skimbler screen / floor", "skimbler screen / fzf list" and "skimbler screen / nnn screen".
  auto ratios = [&](const Lookup& size, const char* what) {
    std::string w(what);
    return size.Median(w + " / floor", Ratio) + " / " + size.Median(w + " / fzf list", Ratio) +
           " / " + size.Median(w + " / nnn screen", Ratio);
  };
  auto memory = [&](const Lookup& size) {
    return size.Median("peak memory: ls -C", MiB) + " / " + size.Median("peak memory: fzf", MiB) +
           " / " + size.Median("peak memory: nnn", MiB) + " MiB";
  };
  std::fprintf(out,
               "| directory of empty files | 1,200 | 100,000 | 1,000,000 |\n|---|---|---|---|\n");
  row("`skimbler out.lst`, start to the first screen",
      small.Median("skimbler out.lst: start to first screen", Ms), "", "");
  const std::string note = "skimbler out.lst: start to \"CR to continue\"";
  row("... start to \"CR to continue\" (every name read)", "", hundred.Median(note, Ms),
      million.Median(note, Ms));
  const std::string enter = "skimbler: then Enter to first screen";
  row("... then Enter to the first screen", "", hundred.Median(enter, Ms),
      million.Median(enter, Ms));
  // The pipe is escaped in the printed text, where a bare one would start a new cell, but not in
  // the label, which has to match the stored one.
  all("`ls -f DIR \\| wc -l` (just reading the names)", "floor: ls -f DIR | wc -l, to exit", Ms);
  all("`ls -C DIR`", "ls -C DIR on the pty, to exit", Ms);
  all("`find DIR -type f \\| fzf -m`, until all are counted",
      "find DIR -type f | fzf -m: count shown", Ms);
  all("`nnn -p - DIR`, first screen", "nnn -p - DIR: first screen", Ms);
  // The small directory is compared by its first screen, the larger two by the report that comes
  // before theirs.
  row("skimbler against the reading floor / fzf / nnn (run by run)",
      ratios(small, "skimbler screen"), ratios(hundred, "skimbler report"),
      ratios(million, "skimbler report"));
  // The unit is added inside the formatter, so a missing figure prints "-" without one.
  all("peak memory: skimbler", "peak memory: skimbler",
      [](double kib) { return MiB(kib) + " MiB"; });
  row("peak memory: `ls -C` / fzf / nnn", memory(small), memory(hundred), memory(million));
}

struct FloorRow {
  const char* Label;  // as the floor figures name it
  const char* Figure;
  const char* Floor;
  // Printed as it stands and compared with nothing; empty where the row has no goal.
  const char* Goal;
};

void PrintFloor(const FigureTable& table, std::FILE* out) {
  static const FloorRow kRows[] = {
      {"first screen, 10 files", "first screen, 10 files",
       "reads the directory, keeps the regular names, lower-cases, sorts, lays them out in "
       "columns, one write",
       "1.20x"},
      {"first screen, 1,200 files", "first screen, 1,200 files", "the same", "1.15x"},
      {"first screen, 10 files, floor with the terminal set up", "first screen, 10 files",
       "the same, after `setlocale(LC_CTYPE, \"\")` and `setupterm`, linked to the shared curses "
       "library",
       ""},
      {"first screen, 1,200 files, floor with the terminal set up", "first screen, 1,200 files",
       "the same", ""},
      {"1,000,000 files to the note", "1,000,000 files to \"CR to continue\"",
       "reads every entry with `getdents64`, prints a count", "1.05x"},
      {"-i list of 1,000,000 lines to the note",
       "`-i` list of 1,000,000 lines to \"CR to continue\"",
       "reads the whole file, finds line ends up to the 1,201st", "1.30x"},
      {"-i list of 1,000,000 lines to the note, floor with the terminal set up",
       "`-i` list of 1,000,000 lines to \"CR to continue\"",
       "the same, after `setlocale` and `setupterm`, linked to the shared curses library", ""},
  };
  Lookup floor{table, kFloor};
  std::fprintf(out,
               "| figure | the floor program | floor | skimbler | skimbler / floor (spread) | "
               "goal |\n|---|---|---|---|---|---|\n");
  for (const FloorRow& row : kRows) {
    // One label leads to three figures: "first screen, 10 files" is looked up with ": floor", ":
    // skimbler" and ": skimbler / floor" added. A new row needs all three in the table, or shows
    // "-" in their place.
    std::string label = row.Label;
    std::fprintf(out, "| %s | %s | %s | %s | %s | %s |\n", row.Figure, row.Floor,
                 floor.Median(label + ": floor", FineMs).c_str(),
                 floor.Median(label + ": skimbler", FineMs).c_str(),
                 floor.Spread(label + ": skimbler / floor").c_str(), row.Goal);
  }
}

// Whole bytes, thousands set off by commas as the README writes counts.
std::string Bytes(double bytes) {
  std::string digits = Printed("%.0f", bytes);
  // Works from the right, so an insertion never shifts a place still to be handled: 1234567
  // becomes 1234,567 and then 1,234,567. Three digits or fewer get no comma.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

void PrintKeyBytes(const FigureTable& table, std::FILE* out) {
  Lookup small = Size(table, "1,200"), keys{table, kKeys};
  // Shows the spread from least to most, or a single number when every press cost the same.
  auto range = [&](const std::string& label) {
    const Summary* found = table.Find(kKeys, label);
    if (!found) return std::string("-");
    if (found->Min != found->Max) return Bytes(found->Min) + " to " + Bytes(found->Max);
    return Bytes(found->Median);
  };
  std::fprintf(out,
               "| on 1,200 names | bytes to the terminal | floor: bytes of the names it newly "
               "shows |\n|---|---|---|\n");
  // This row comes from the start-up section, the others from the keys' section. The two blanks
  // that open the floor labels are part of the key.
  std::fprintf(out, "| first screen | %s | %s |\n",
               small.Median("bytes to the terminal: skimbler start-up", Bytes).c_str(),
               small.Median("  floor: bytes of the names it shows", Bytes).c_str());
  std::fprintf(out, "| Down within the window | %s | 0 |\n",
               range("Down within the window: bytes").c_str());
  std::fprintf(out, "| Down that scrolls | %s | %s |\n",
               keys.Median("Down that scrolls: bytes", Bytes).c_str(),
               keys.Median("  floor: bytes of the new row's names", Bytes).c_str());
  // The largest count is added only when it exceeds the median: a median of 900 and a maximum of
  // 1200 print as "900 (at most 1,200)".
  const Summary* page = table.Find(kKeys, "PgDn: bytes");
  std::string pgdn = !page ? "-"
                     : page->Max > page->Median
                         ? Bytes(page->Median) + " (at most " + Bytes(page->Max) + ")"
                         : Bytes(page->Median);
  std::fprintf(out, "| PgDn | %s | %s |\n", pgdn.c_str(),
               keys.Median("  floor: bytes of the 20 new rows' names", Bytes).c_str());
  std::fprintf(out, "| a mark (`s`) | %s | %s (the mark) |\n",
               keys.Median("s (mark): bytes", Bytes).c_str(),
               keys.Median("  floor: the mark character", Bytes).c_str());
}

}  // namespace

void PrintReadmeTables(const FigureTable& table, int runs, int large_runs, std::FILE* out) {
  PrintWhen(runs, large_runs, out);
  PrintStartup(table, out);
  // The blank line ends the table; without it Markdown would take the next header as one more row.
  // PrintWhen writes its own.
  std::fprintf(out, "\n");
  PrintFloor(table, out);
  std::fprintf(out, "\n");
  PrintKeyBytes(table, out);
}
