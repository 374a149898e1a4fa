#pragma once

// The runner lives in tests/support, where the benchmarks link it too.
#include "tests/support/process_runner.h"
