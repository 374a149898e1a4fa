#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

// Runs each test in a UTF-8 character locale, as the terminal console's text rules need, and
// puts the locale back afterwards.
class Utf8LocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::setlocale(LC_CTYPE, nullptr);
    saved_locale_ = old ? old : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8") && !std::setlocale(LC_CTYPE, "en_US.UTF-8"))
      GTEST_SKIP() << "no UTF-8 locale";
  }
  void TearDown() override { std::setlocale(LC_CTYPE, saved_locale_.c_str()); }

 private:
  std::string saved_locale_;
};
