#pragma once

#include <cstdint>
#include <utility>

namespace vb {

// Ends the program with a message on standard error: a borrow rule was broken, which is a
// fault of the calling code, never of the data.
[[noreturn]] void borrow_rule_broken(const char* what);

// A record shared by several owners (held through std::shared_ptr) that readers borrow shared
// and writers borrow exclusively, each for one operation. Any number of shared borrows may be
// held at once, or one exclusive borrow and nothing else; breaking that rule, or destroying
// the cell while it is borrowed, ends the program. Main thread only: the count is not atomic.
template <class T>
class BorrowCell {
 public:
  class Shared {
   public:
    Shared(Shared&& other) noexcept : cell_(std::exchange(other.cell_, nullptr)) {}
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;
    Shared& operator=(Shared&&) = delete;
    ~Shared() {
      if (cell_ != nullptr) --cell_->borrows_;
    }

    const T& operator*() const { return cell_->value_; }
    const T* operator->() const { return &cell_->value_; }

   private:
    friend class BorrowCell;
    explicit Shared(const BorrowCell* cell) : cell_(cell) { ++cell_->borrows_; }
    const BorrowCell* cell_;
  };

  class Exclusive {
   public:
    Exclusive(Exclusive&& other) noexcept : cell_(std::exchange(other.cell_, nullptr)) {}
    Exclusive(const Exclusive&) = delete;
    Exclusive& operator=(const Exclusive&) = delete;
    Exclusive& operator=(Exclusive&&) = delete;
    ~Exclusive() {
      if (cell_ != nullptr) cell_->borrows_ = 0;
    }

    T& operator*() const { return cell_->value_; }
    T* operator->() const { return &cell_->value_; }

   private:
    friend class BorrowCell;
    explicit Exclusive(BorrowCell* cell) : cell_(cell) { cell_->borrows_ = kExclusive; }
    BorrowCell* cell_;
  };

  BorrowCell() = default;
  explicit BorrowCell(T value) : value_(std::move(value)) {}
  BorrowCell(const BorrowCell&) = delete;
  BorrowCell& operator=(const BorrowCell&) = delete;
  ~BorrowCell() {
    if (borrows_ != 0) borrow_rule_broken("a borrowed record was destroyed");
  }

  Shared borrow() const {
    if (borrows_ == kExclusive) borrow_rule_broken("shared borrow of an exclusively borrowed record");
    return Shared(this);
  }
  Exclusive borrow_exclusive() {
    if (borrows_ == kExclusive) borrow_rule_broken("second exclusive borrow of a record");
    if (borrows_ != 0) borrow_rule_broken("exclusive borrow of a record borrowed shared");
    return Exclusive(this);
  }

  bool is_borrowed() const { return borrows_ != 0; }
  bool is_borrowed_exclusively() const { return borrows_ == kExclusive; }

 private:
  static constexpr std::int32_t kExclusive = -1;

  T value_{};
  mutable std::int32_t borrows_ = 0;  // 0 free, n > 0 shared borrows, kExclusive
};

}  // namespace vb
