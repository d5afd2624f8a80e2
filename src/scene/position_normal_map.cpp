/*
 * Implements the welding map as two parallel power-of-two arrays, one control byte and one
 * key/value slot per position. The hash supplies a 7-bit tag for the control byte and, from the
 * bits above it, the starting slot; probe walks forward from there to the key or to the first
 * empty byte. find_or_insert grows the table before inserting, and grow rehashes every entry into
 * twice as many slots.
 */
#include "scene/position_normal_map.h"

#include <bit>
#include <utility>

namespace vb {
namespace {

constexpr std::uint64_t kMix = 0xc6a4a7935bd1e995ull;

std::uint64_t position_hash(const Vec3& position) {
  std::uint64_t h = 0;
  for (const float coordinate : position) {
    // -0.0 hashes as +0.0 since the two compare equal.
    const std::uint64_t w = std::bit_cast<std::uint32_t>(coordinate == 0 ? 0.0f : coordinate);
    std::uint64_t k = w * kMix;
    k ^= k >> 47;
    k *= kMix;
    h = (h ^ k) * kMix + 0xe6546b64ull;
  }
  return h;
}

bool same_position(const Vec3& a, const Vec3& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

}  // namespace

void PositionNormalMap::clear() {
  // Only the tags are reset. Stale keys stay in the slots, but probe never reads them because it
  // stops at an empty tag.
  control_.assign(control_.size(), kEmpty);
  size_ = 0;
}

// The slot holding the position, or the empty slot where it would go.
std::size_t PositionNormalMap::probe(const Vec3& position, std::uint64_t hash) const {
  const std::size_t mask = control_.size() - 1;
  const auto tag = static_cast<std::uint8_t>(hash & 0x7f);
  for (std::size_t i = (hash >> 7) & mask;; i = (i + 1) & mask) {
    if (control_[i] == kEmpty) return i;
    if (control_[i] == tag && same_position(slots_[i].key, position)) return i;
  }
}

void PositionNormalMap::grow() {
  const std::size_t capacity = control_.empty() ? 8 : control_.size() * 2;
  std::vector<std::uint8_t> old_control = std::exchange(control_, std::vector<std::uint8_t>(capacity, kEmpty));
  std::vector<Slot> old_slots = std::exchange(slots_, std::vector<Slot>(capacity));
  for (std::size_t i = 0; i < old_control.size(); ++i) {
    if (old_control[i] == kEmpty) continue;
    const std::uint64_t hash = position_hash(old_slots[i].key);
    const std::size_t slot = probe(old_slots[i].key, hash);
    control_[slot] = old_control[i];
    slots_[slot] = old_slots[i];
  }
}

Vec3& PositionNormalMap::find_or_insert(const Vec3& position) {
  // At most 5/8 full, so probes stay short and always meet an empty slot.
  if ((size_ + 1) * 8 > control_.size() * 5) grow();
  const std::uint64_t hash = position_hash(position);
  const std::size_t slot = probe(position, hash);
  if (control_[slot] == kEmpty) {
    control_[slot] = static_cast<std::uint8_t>(hash & 0x7f);
    slots_[slot] = {position, Vec3{0, 0, 0}};
    ++size_;
  }
  return slots_[slot].value;
}

Vec3* PositionNormalMap::find(const Vec3& position) {
  // An unused map may have no slots at all, and the probe mask means nothing there.
  if (size_ == 0) return nullptr;
  const std::size_t slot = probe(position, position_hash(position));
  return control_[slot] == kEmpty ? nullptr : &slots_[slot].value;
}

}  // namespace vb
