/*
 * Checks the low-level value readers, which take tokens from the front of a string_view cursor and
 * write a slot only when the token is valid.
 */
#include "entities/value_readers.h"

#include <gtest/gtest.h>

#include "value_tokens.h"

namespace vb {
namespace {

TEST(ValueReaders, SingleSlotsFollowTheTokenTable) {
  for (const test::ValueToken& row : test::kValueTokens) {
    SCOPED_TRACE(row.token);
    std::uint32_t u = 77;
    std::string_view cursor = row.token;
    read_u32_value(u, cursor);
    EXPECT_EQ(u, row.as_u32.value_or(77));
    // The token is taken from the cursor even when it is invalid.
    EXPECT_TRUE(cursor.empty());

    std::int32_t i = -77;
    cursor = row.token;
    read_i32_value(i, cursor);
    EXPECT_EQ(i, row.as_i32.value_or(-77));

    std::uint8_t flag = 9;
    cursor = row.token;
    read_flag_value(flag, cursor);
    // A flag takes any valid i32 token, storing 1 for a nonzero value and 0 for zero.
    EXPECT_EQ(flag, row.as_i32 ? (*row.as_i32 != 0 ? 1 : 0) : 9);
  }
}

TEST(ValueReaders, AnInvalidTokenKeepsItsSlotAndTheNextTokenGoesToTheNextSlot) {
  std::array<std::int32_t, 3> triple{-1, -1, -1};
  std::string_view cursor = "5 x 7";
  read_i32_triple(triple, cursor);
  EXPECT_EQ(triple, (std::array<std::int32_t, 3>{5, -1, 7}));

  std::array<std::uint32_t, 2> pair{4, 4};
  cursor = " 9";
  read_u32_pair(pair, cursor);
  EXPECT_EQ(pair, (std::array<std::uint32_t, 2>{9, 4}));

  cursor = "1\t2  3";
  read_u32_pair(pair, cursor);
  EXPECT_EQ(pair, (std::array<std::uint32_t, 2>{1, 2}));
  // A pair reads only two tokens, so the third is left on the cursor.
  EXPECT_EQ(next_text_token(cursor), "3");

  std::array<std::int32_t, 8> eight{};
  cursor = " \t  ";
  read_i32_eight(eight, cursor);
  EXPECT_EQ(eight, (std::array<std::int32_t, 8>{}));
}

}  // namespace
}  // namespace vb
