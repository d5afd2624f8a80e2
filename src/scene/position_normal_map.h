#pragma once

#include <cstdint>
#include <vector>

#include "common/vec3.h"

namespace vb {

// The welding map of one model frame: exact positions (compared as floats, so -0.0 equals
// +0.0 and a NaN never matches) to the normal accumulated there. Open addressing with linear
// probing; emptying keeps the memory for the next frame.
class PositionNormalMap {
 public:
  void clear();
  std::size_t size() const { return size_; }

  // The accumulator of the position, inserted as (0, 0, 0) when new. Valid until the next
  // insertion.
  Vec3& find_or_insert(const Vec3& position);
  // Nothing when the position was never inserted.
  Vec3* find(const Vec3& position);

  // Applies `visit` to every accumulator.
  template <class Visit>
  void for_each_value(Visit&& visit) {
    for (std::size_t i = 0; i < control_.size(); ++i) {
      if (control_[i] != kEmpty) visit(slots_[i].value);
    }
  }

 private:
  static constexpr std::uint8_t kEmpty = 0x80;
  struct Slot {
    Vec3 key;
    Vec3 value;
  };
  std::size_t probe(const Vec3& position, std::uint64_t hash) const;
  void grow();

  std::vector<std::uint8_t> control_;  // kEmpty, or the low 7 bits of the slot's hash
  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace vb
