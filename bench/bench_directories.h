#pragma once

#include <string>

// Where the benchmark directories live between runs: making a million files takes a while.
inline constexpr const char* kBenchRoot = "/tmp/skimbler-bench";

// The name of file `index` in a benchmark directory: twelve bytes, an 8.3 name.
std::string BenchFileName(int index);

// The directory that holds exactly `count` empty files BenchFileName(0) onwards, made on
// first use. Returns the path; exits the process with a message if it cannot be made.
std::string BenchDirectory(int count);

// A list file of `lines` names, BenchFileName(0) onwards, each ended by LF as find and ls end
// them, made on first use under kBenchRoot. Returns its path.
std::string BenchList(int lines);
