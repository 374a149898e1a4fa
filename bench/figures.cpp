/*
 * Reduces samples to a median, a minimum and a maximum, and keeps them as rows to be printed,
 * looked up and checked against targets. Rows stay in the order of the calls, so a Section call
 * has to come before the figures it titles. NaN marks a run without a result and is left out of
 * summaries, ratios and counts.
 */
#include "bench/figures.h"

#include <algorithm>
#include <cmath>

namespace {

// Times keep about three digits: 9.87 ms, 98.7 ms, 987 ms. A KiB value is shown in MiB, so 2048
// reads 2.00 MiB.
std::string Format(double value, Unit unit) {
  char text[32];
  switch (unit) {
    case Unit::Ms:
      std::snprintf(text, sizeof text,
                    value < 10    ? "%.2f ms"
                    : value < 100 ? "%.1f ms"
                                  : "%.0f ms",
                    value);
      break;
    case Unit::KiB:
      std::snprintf(text, sizeof text, "%.2f MiB", value / 1024);
      break;
    case Unit::Bytes:
      std::snprintf(text, sizeof text, "%.0f B", value);
      break;
    case Unit::Ratio:
      std::snprintf(text, sizeof text, "%.2fx", value);
      break;
  }
  return text;
}

std::string TargetText(const Limit& limit, Unit unit) {
  std::string text = "<= " + Format(limit.Value, unit);
  return limit.EverySample ? text + " all" : text;
}

}  // namespace

Summary Summarise(std::vector<double> values) {
  // NaN has to go before the sort: it compares false with everything, which breaks the ordering
  // std::sort relies on.
  std::erase_if(values, [](double v) { return std::isnan(v); });
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  // For 1, 2, 3, 4 middle is 2, and the median is (2 + 3) / 2 = 2.5.
  double median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  return {median, values.front(), values.back()};
}

std::vector<double> Ratios(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> ratios;
  // Pairs by position, so index k must be the same run in both. A pair with a NaN or a zero
  // divisor is skipped, which can make the result shorter than its inputs.
  for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
    if (!std::isnan(a[k]) && !std::isnan(b[k]) && b[k] > 0) ratios.push_back(a[k] / b[k]);
  return ratios;
}

void FigureTable::Section(const std::string& title) {
  // An empty title prints as a blank line and leaves the current section in force.
  if (!title.empty()) section_ = title;
  rows_.push_back(Row{.Label = title, .IsText = true});
}

void FigureTable::Note(const std::string& text) {
  rows_.push_back(Row{.Label = text, .IsText = true});
}

void FigureTable::Add(const std::string& label, Unit unit, const std::vector<double>& values,
                      std::optional<Limit> limit) {
  std::size_t count = static_cast<std::size_t>(
      std::count_if(values.begin(), values.end(), [](double v) { return !std::isnan(v); }));
  Row row{.Label = label, .Kind = unit, .Values = Summarise(values), .Count = count};
  row.Section = section_;
  row.Target = limit;
  // Samples 1.1, 1.1 and 1.3 meet a limit of 1.2 by their median but miss it where every sample
  // counts. With nothing but NaN the summary is 0 and Met comes out true, so Print and Missed look
  // at Count as well.
  if (limit && !values.empty())
    row.Met = (limit->EverySample ? row.Values.Max : row.Values.Median) <= limit->Value;
  rows_.push_back(row);
}

void FigureTable::Print(std::FILE* out) const {
  std::fprintf(out, "%-54s %10s %10s %10s %15s %4s\n", "figure (samples)", "median", "min", "max",
               "target", "met?");
  for (const Row& row : rows_) {
    if (row.IsText) {
      std::fprintf(out, "%s\n", row.Label.c_str());
      continue;
    }
    std::string label = row.Label + " (" + std::to_string(row.Count) + ")";
    std::string target = row.Target ? TargetText(*row.Target, row.Kind) : "";
    const char* met = !row.Target ? "" : row.Count == 0 ? "n/a" : row.Met ? "yes" : "NO";
    std::fprintf(out, "%-54s %10s %10s %10s %15s %4s\n", label.c_str(),
                 Format(row.Values.Median, row.Kind).c_str(),
                 Format(row.Values.Min, row.Kind).c_str(), Format(row.Values.Max, row.Kind).c_str(),
                 target.c_str(), met);
  }
}

std::vector<std::string> FigureTable::Missed() const {
  std::vector<std::string> missed;
  std::string section, parent;
  for (const Row& row : rows_) {
    // Text at the left margin becomes the section, be it a title or a note; empty and indented
    // text does not.
    if (row.IsText && !row.Label.empty() && !row.Label.starts_with(" ")) section = row.Label;
    if (row.IsText) continue;
    // An indented row belongs to the one above it.
    bool indented = row.Label.starts_with(" ");
    if (!indented) parent = row.Label;
    // Under a row "Down", the label "  bytes" loses one of its two spaces and becomes "Down,
    // bytes".
    std::string label = indented ? parent + "," + row.Label.substr(1) : row.Label;
    if (row.Target && row.Count > 0 && !row.Met) missed.push_back(section + ": " + label);
  }
  return missed;
}

const Summary* FigureTable::Find(const std::string& section, const std::string& label) const {
  // The first match wins. The pointer leads into rows_, so adding another row may leave it
  // dangling.
  for (const Row& row : rows_)
    if (!row.IsText && row.Count > 0 && row.Label == label && row.Section.starts_with(section))
      return &row.Values;
  return nullptr;
}
