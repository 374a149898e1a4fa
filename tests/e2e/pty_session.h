#pragma once

// The session lives in tests/support, where the benchmarks link it too.
#include "tests/support/pty_session.h"
