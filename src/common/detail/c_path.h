#pragma once

#include <cstring>
#include <memory>
#include <string_view>

namespace vb::detail {

// A path with its terminating zero, on the stack for the common short paths.
class CPath {
 public:
  explicit CPath(std::string_view path) {
    char* target = stack_;
    if (path.size() >= sizeof(stack_)) {
      heap_ = std::make_unique<char[]>(path.size() + 1);
      target = heap_.get();
    }
    if (!path.empty()) std::memcpy(target, path.data(), path.size());
    target[path.size()] = '\0';
    text_ = target;
  }
  CPath(const CPath&) = delete;
  CPath& operator=(const CPath&) = delete;

  const char* c_str() const { return text_; }

 private:
  char stack_[4095];
  std::unique_ptr<char[]> heap_;
  const char* text_ = nullptr;
};

}  // namespace vb::detail
