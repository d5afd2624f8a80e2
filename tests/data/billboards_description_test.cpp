/*
 * Checks that parse_billboards_description turns "blik" lines into a list indexed by each line's
 * first number, where each entry holds up to eight unsigned 32-bit values. It also checks which
 * lines and numbers the parser drops.
 */
#include "data/billboards_description.h"

#include <gtest/gtest.h>

#include "support/std_text.h"

namespace vb {
namespace {

using Billboards = std::vector<BillboardDescription>;
using Values = std::array<std::uint32_t, 8>;

// Values not given are zero-filled, so billboard({5}) is 5 followed by seven zeros.
BillboardDescription billboard(Values values) { return BillboardDescription{values}; }

TEST(BillboardsDescription, Lines) {
  struct Case {
    std::string text;
    Billboards expected;
  };
  // A later line for an index replaces the earlier one. A value that fails to parse, such as 07 or
  // x, becomes zero in its place. Values past the eighth are dropped. The index must be plain
  // decimal.
  const Case cases[] = {
      {"blik 2 1 2 3 4 5 6 7 8", {{}, {}, billboard({1, 2, 3, 4, 5, 6, 7, 8})}},
      {"blik 0 5", {billboard({5})}},
      {test::std_text({"blik 0 5 6", "blik 0 9"}), {billboard({9})}},
      {"blik 1 07 x 3", {{}, billboard({0, 0, 3})}},
      {"blik 0 1 2 3 4 5 6 7 8 9 10", {billboard({1, 2, 3, 4, 5, 6, 7, 8})}},
      {"blik 0 4294967295 4294967296 -1", {billboard({4294967295u})}},
      {test::std_text({"blik 1 1", "blik 0 2"}, "\r\n"), {billboard({2}), billboard({1})}},
      {"Blik 0 1", {}},
      {"blik", {}},
      {"blik x 1", {}},
      {"blik 01 1", {}},
      {"blik -1 1", {}},
      {"blik 65535 7", [] {
         // Index 65535 is the largest kept, giving 65536 entries with only the last filled.
         Billboards list(65536);
         list[65535] = billboard({7});
         return list;
       }()},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_billboards_description(c.text), c.expected) << c.text;
}

// A number from the file must not size the list beyond the bound.
TEST(BillboardsDescription, NumberAboveBoundIsIgnored) {
  const auto text = test::std_text({"blik 1 3", "blik 65536 1", "blik 18446744073709551615 1",
                                      "blik 18446744073709551616 1", "blik 4294967296 2"});
  // Only "blik 1 3" takes effect: each index from 65536 up leaves the list unchanged.
  EXPECT_EQ(parse_billboards_description(text), (Billboards{{}, billboard({3})}));
}

}  // namespace
}  // namespace vb
