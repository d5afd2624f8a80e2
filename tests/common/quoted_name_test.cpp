#include "common/quoted_name.h"

#include <gtest/gtest.h>

#include <string>

namespace vb {
namespace {

TEST(QuotedName, ControlBytesAreShownAndEveryOtherByteStays) {
  struct Case {
    std::string name, shown;
  };
  const Case cases[] = {
      {"MUSIC.WAV", "\"MUSIC.WAV\""},
      {"", "\"\""},
      {std::string("A\0B", 3), "\"A\\0B\""},
      {"\x01\x1B[2J\x1F", "\"\\x01\\x1B[2J\\x1F\""},
      {"\t\n\r", "\"\\x09\\x0A\\x0D\""},
      {"del\x7F", "\"del\\x7F\""},
      // The space, the quote and the backslash, and bytes from 0x80 up, are not control bytes.
      {" \"\\~", "\" \"\\~\""},
      {"\x80\xFF\xFF\xC3\xA9", "\"\x80\xFF\xFF\xC3\xA9\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quoted_name(c.name), c.shown) << c.shown;
    EXPECT_EQ("\"" + escaped_name(c.name) + "\"", c.shown) << c.shown;
  }
}

}  // namespace
}  // namespace vb
