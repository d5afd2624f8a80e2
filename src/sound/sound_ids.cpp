#include "sound/sound_ids.h"

namespace vb {
namespace {

constexpr std::uint32_t kIndexedBelow = 4096;
constexpr std::uint32_t kActorsAbove = 0x50000000u;   // 12288 indices of 65536 ids
constexpr std::uint32_t kObjectsAbove = 0x80000000u;  // 32768 indices of 65536 ids

std::uint32_t indexed_id(std::uint32_t kind, std::uint32_t index, std::uint16_t stamp, std::uint32_t high_range,
                         std::uint32_t high_count) {
  if (index < kIndexedBelow) return kind | index << 16 | stamp;
  // Beyond the range the world can fill, indices share ids with other indices of their own kind.
  return high_range + ((index - kIndexedBelow) % high_count << 16) + stamp;
}

}  // namespace

std::uint32_t player_sound_id(std::uint16_t stamp) { return 0x10000000u | stamp; }
std::uint32_t voice_sound_id(std::uint16_t stamp) { return 0x11000000u | stamp; }
std::uint32_t actor_sound_id(std::uint32_t actor, std::uint16_t stamp) {
  return indexed_id(0x20000000u, actor, stamp, kActorsAbove, 12288);
}
std::uint32_t event_sound_id(std::uint32_t event, std::uint16_t stamp) { return 0x30000000u | event << 16 | stamp; }
std::uint32_t moving_object_sound_id(std::uint32_t object, std::uint16_t stamp) {
  return indexed_id(0x40000000u, object, stamp, kObjectsAbove, 32768);
}

}  // namespace vb
