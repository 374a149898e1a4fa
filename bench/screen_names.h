#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"

// The benchmark names (BenchFileName's form) visible in skimbler's list window, rows 2 to 22.
std::set<std::string> NamesShown(const PtySession& program);

std::size_t NameBytesShown(const PtySession& program);

// The text of skimbler's list window rows, 2 to 22, each as the terminal shows it.
std::vector<std::string> ListRowsShown(const PtySession& program);

// The bytes of the rows in `after` that `before` did not show, frame and blanks included.
std::size_t NewRowBytes(const std::vector<std::string>& before,
                        const std::vector<std::string>& after);

// The bytes of the names in `after` that `before` did not show: what a key newly shows.
std::size_t NewNameBytes(const std::set<std::string>& before, const std::set<std::string>& after);
