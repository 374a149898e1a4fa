// In the tests a session that cannot start or reach its terminal fails the test it runs in.
#include <gtest/gtest.h>

#include "tests/support/pty_session.h"

void ReportPtyFailure(const std::string& what) {
  ADD_FAILURE() << what;
}
