/*
 * Holds either a result or the IoErrorKind of the failed operation, with a void form for
 * operations that only succeed or fail; callers test ok() before reading.
 */
#pragma once

#include <utility>
#include <variant>

#include "common/io_error.h"

namespace vb {

// A value or the kind of the file operation that failed to produce it.
template <class T>
class [[nodiscard]] IoResult {
 public:
  // Both constructors are implicit, so a function can return a plain value or an IoErrorKind
  // directly.
  IoResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  IoResult(IoErrorKind error) : state_(std::in_place_index<1>, error) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // std::get throws std::bad_variant_access when the result holds an error, as error() does on
  // success.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  IoErrorKind error() const { return std::get<1>(state_); }

 private:
  std::variant<T, IoErrorKind> state_;
};

// Success, or the kind of the failed operation.
template <>
class [[nodiscard]] IoResult<void> {
 public:
  // The default state is success; error_ only means something once failed_ is set.
  IoResult() = default;
  IoResult(IoErrorKind error) : failed_(true), error_(error) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  IoErrorKind error() const { return error_; }

 private:
  bool failed_ = false;
  IoErrorKind error_ = IoErrorKind::other;
};

using IoStatus = IoResult<void>;

}  // namespace vb
