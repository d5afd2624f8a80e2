/*
 * Checks BorrowCell's rules through the guards it hands out: shared borrows may stack, an
 * exclusive borrow stands alone, each guard releases its borrow once when it dies (moved or not),
 * and a broken rule or a destroyed borrowed cell ends the program with its message.
 */
#include "common/borrow_cell.h"

#include <gtest/gtest.h>

#include <utility>

namespace vb {
namespace {

struct Record {
  int value = 0;
};

TEST(BorrowCell, SharedBorrowsStackAndExclusiveFollowsTheirRelease) {
  BorrowCell<Record> cell(Record{7});
  {
    const auto first = cell.borrow();
    // A second shared guard while the first is alive must be allowed.
    const auto second = cell.borrow();
    EXPECT_EQ(first->value, 7);
    EXPECT_EQ((*second).value, 7);
    EXPECT_TRUE(cell.is_borrowed());
    EXPECT_FALSE(cell.is_borrowed_exclusively());
  }
  // Both guards died at the brace, and each must have released its borrow.
  EXPECT_FALSE(cell.is_borrowed());
  {
    auto writer = cell.borrow_exclusive();
    writer->value = 9;
    EXPECT_TRUE(cell.is_borrowed_exclusively());
  }
  EXPECT_FALSE(cell.is_borrowed());
  // The write made through the exclusive guard reached the stored record.
  EXPECT_EQ(cell.borrow()->value, 9);
}

TEST(BorrowCell, MovedGuardReleasesOnce) {
  BorrowCell<Record> cell;
  {
    auto first = cell.borrow();
    // Both the moved-to and the moved-from guard die at the brace; if the moved-from one released
    // too, the counts would no longer balance.
    auto moved = std::move(first);
    const auto other = cell.borrow();
  }
  EXPECT_FALSE(cell.is_borrowed());
  {
    auto writer = cell.borrow_exclusive();
    auto moved = std::move(writer);
  }
  EXPECT_FALSE(cell.is_borrowed());
}

using BorrowCellDeathTest = ::testing::Test;

// EXPECT_DEATH runs each block in a child process and matches the given text against what the
// program writes as it ends; the second borrow in each block is the one expected to end it.
TEST(BorrowCellDeathTest, BreakingTheRuleEndsTheProgram) {
  EXPECT_DEATH(
      {
        BorrowCell<Record> cell;
        const auto reader = cell.borrow();
        auto writer = cell.borrow_exclusive();
      },
      "exclusive borrow of a record borrowed shared");
  EXPECT_DEATH(
      {
        BorrowCell<Record> cell;
        auto writer = cell.borrow_exclusive();
        const auto reader = cell.borrow();
      },
      "shared borrow of an exclusively borrowed record");
  EXPECT_DEATH(
      {
        BorrowCell<Record> cell;
        auto writer = cell.borrow_exclusive();
        auto second = cell.borrow_exclusive();
      },
      "second exclusive borrow");
  // The death is expected at the delete, while the shared guard is still out.
  EXPECT_DEATH(
      {
        auto* cell = new BorrowCell<Record>;
        const auto reader = cell->borrow();
        delete cell;
      },
      "a borrowed record was destroyed");
}

}  // namespace
}  // namespace vb
