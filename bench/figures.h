#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// What a figure counts, which decides how it is printed.
enum class Unit { Ms, KiB, Bytes, Ratio };

struct Summary {
  double Median = 0;
  double Min = 0;
  double Max = 0;
};

// Median (the mean of the middle two for an even count), smallest and largest; all 0 for none.
Summary Summarise(std::vector<double> values);

// a[k] / b[k] run by run, so that one slow run moves both sides of its own ratio.
std::vector<double> Ratios(const std::vector<double>& a, const std::vector<double>& b);

// An upper limit, held against the median, or against the largest value where every sample
// must keep it.
struct Limit {
  double Value = 0;
  bool EverySample = false;
};

// The printed table: one row per figure with its median, min and max, and where there is one
// the target and whether the figure met it.
class FigureTable {
 public:
  void Section(const std::string& title);
  void Add(const std::string& label, Unit unit, const std::vector<double>& values,
           std::optional<Limit> limit = std::nullopt);
  void Note(const std::string& text);
  void Print(std::FILE* out) const;
  // Labels of the rows whose target was missed.
  std::vector<std::string> Missed() const;
  // The figure of that label under the section whose title starts with section; null if
  // there is none or it has no samples.
  const Summary* Find(const std::string& section, const std::string& label) const;

 private:
  struct Row {
    std::string Label{};
    Unit Kind = Unit::Ms;
    Summary Values{};
    std::size_t Count = 0;
    std::optional<Limit> Target{};
    bool Met = true;
    bool IsText = false;  // a section title or a note, printed as it is
    std::string Section{};
  };
  std::string section_;
  std::vector<Row> rows_;
};
