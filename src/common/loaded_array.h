#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace vb {

// An allocator whose value-less construction leaves a trivial element uninitialised, so that a
// list resized only to be read into is not cleared first. A resize with a value, a copy and
// every other construction behave as std::allocator's.
template <class T>
struct LoadedArrayAllocator : std::allocator<T> {
  static_assert(std::is_trivially_default_constructible_v<T>);
  template <class U>
  struct rebind {
    using other = LoadedArrayAllocator<U>;
  };
  LoadedArrayAllocator() = default;
  template <class U>
  LoadedArrayAllocator(const LoadedArrayAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
  template <class U, class... Args>
  void construct(U* place, Args&&... args) {
    std::allocator_traits<std::allocator<T>>::construct(static_cast<std::allocator<T>&>(*this), place,
                                                        std::forward<Args>(args)...);
  }
};

// A large array read from a file straight into its storage.
template <class T>
using LoadedArray = std::vector<T, LoadedArrayAllocator<T>>;

}  // namespace vb
