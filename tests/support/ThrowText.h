#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>

// Checks that a framework exception's text is `head` followed by the line number of its throw site.
inline void ExpectTextWithLine(const std::exception &e, const std::string &head) {
  const std::string text = e.what();
  ASSERT_EQ(text.substr(0, head.size()), head) << text;
  const std::string line = text.substr(head.size());
  EXPECT_TRUE(!line.empty() && line[0] != '0' && line.find_first_not_of("0123456789") == std::string::npos)
      << text;
}
