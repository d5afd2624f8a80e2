/*
 * Checks that parse_string_table keeps each non-empty line in file order and untrimmed, drops
 * empty lines under both LF and CRLF endings, leaves a lone CR and non-ASCII bytes inside a line,
 * and that text() gives an empty string for any index past the end.
 */
#include "data/string_table.h"

#include <gtest/gtest.h>

#include "support/std_text.h"

namespace vb {
namespace {

using Lines = std::vector<std::string>;

TEST(StringTable, NonEmptyLinesInFileOrderUntrimmed) {
  struct Case {
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"A\n\nB\n", {"A", "B"}},
      {"A\r\n\r\nB\r\n", {"A", "B"}},
      {"A\nlast", {"A", "last"}},
      {"  \n\tx \n", {"  ", "\tx "}},
      {"a\rb\n", {"a\rb"}},
      {"\xb1\xea\n", {"\xb1\xea"}},
      {"", {}},
      {"\n\r\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_string_table(c.text).lines, c.lines) << c.text;
}

TEST(StringTable, IndexPastTheEndHasNoText) {
  const auto table = parse_string_table(test::std_text({"zero", "one"}));
  EXPECT_EQ(table.text(1), "one");
  EXPECT_EQ(table.text(2), "");
  EXPECT_EQ(StringTable{}.text(0), "");
}

}  // namespace
}  // namespace vb
