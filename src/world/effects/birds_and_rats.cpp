#include "world/effects/birds_and_rats.h"

#include <algorithm>

#include "common/f32_math.h"
#include "level/bbox_tree_builders.h"
#include "level/box_movement.h"
#include "level/level_polygons.h"
#include "level/sweep_plane_caches.h"
#include "world/effects/sound_events.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

constexpr float kPitchStep = -0.006159986f;
constexpr std::uint8_t kTopBirdSpeed = 12;
constexpr std::uint32_t kBirdFlight = 75;

constexpr float kRatTurn = 0.20943952f;  // 12 degrees a tick
constexpr float kRatWalk = 2.0f;
constexpr float kRatRun = 8.0f;
constexpr float kRatGravity = 2.0f;
constexpr float kRatReach = 2.0f;  // a target this near is reached
constexpr std::uint32_t kRatWait = 48;
constexpr std::uint32_t kRatVanish = 68;
constexpr std::uint8_t kRatPanic = 150;

constexpr float kTwoPi = 6.2831855f;
constexpr float kWrapAt = 2.8274333f;

bool scared(const WorldState& world, std::uint8_t group) { return (world.scare_mask & trigger_bit(group)) != 0; }

void advance_birds(WorldState& world) {
  for_each_live_slot(world.birds, [&](std::uint32_t index, Bird& bird) {
    if (!scared(world, bird.group)) return;
    const auto speed = static_cast<float>(std::min(bird.age, kTopBirdSpeed));
    const float pitch = static_cast<float>(bird.pitch) * kPitchStep;
    const float level_speed = speed * f32_cos(pitch);
    bird.position[0] += level_speed * -f32_sin(bird.yaw);
    bird.position[1] += level_speed * f32_cos(bird.yaw);
    bird.position[2] += speed * f32_sin(pitch);
    ++bird.age;
    if ((bird.age_offset & 31u) + bird.age >= kBirdFlight) free_pool_slot(world.birds, index);
  });
}

// The difference of two yaws, in (-1.1 pi, 0.9 pi].
float wrapped(float difference) {
  float r = f32_fmod(f32_fmod(difference, kTwoPi) + kTwoPi, kTwoPi);
  if (r > kWrapAt) r -= kTwoPi;
  return r;
}

// A calm rat walks to its target, turning on the spot first; at the target it waits for a new
// one somewhere in its box. Returns the horizontal step.
std::array<float, 2> walk(WorldState& world, const LoadedLevel& level, Rat& rat) {
  const float dx = rat.target[0] - rat.position[0];
  const float dy = rat.target[1] - rat.position[1];
  const float distance = f32_sqrt(dx * dx + dy * dy);
  if (distance <= kRatReach) {
    if (next_random(world) % kRatWait == 0) {
      const auto u = static_cast<float>(next_random(world));
      const auto v = static_cast<float>(next_random(world));
      const std::span<const TriggerBox> boxes = level_trigger_boxes(level);
      // A group beyond the level's boxes (a saved game's byte) has nowhere to go.
      if (rat.group < boxes.size()) {
        const Box3 box = map_int_box_bounds(boxes[rat.group].box);
        rat.target = {box.min_x + (box.max_x - box.min_x) * u / 32767.0f,
                      box.min_y + (box.max_y - box.min_y) * v / 32767.0f};
      }
    }
    return {0, 0};
  }
  const float heading = f32_atan2(-dx, dy);
  const float e = wrapped(rat.yaw - heading);
  if (e < -kRatTurn) {
    rat.yaw += kRatTurn;
    return {0, 0};
  }
  if (e > kRatTurn) {
    rat.yaw -= kRatTurn;
    return {0, 0};
  }
  rat.yaw = heading;
  const float step = kRatWalk * (1.0f - f32_abs(e) / kRatTurn);
  return {dx / distance * step, dy / distance * step};
}

// A rat meeting a wall: a fleeing one turns away from it as a mirror would turn it; a calm one
// gives up its target. A plane without a horizontal part (a ceiling) leaves the heading.
void meet_plane(Rat& rat, bool fleeing, const Vec3& n) {
  const float length = f32_sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (length > 0 && -n[2] / length >= 0.67f) return;
  if (!fleeing) {
    rat.target = {rat.position[0], rat.position[1]};
    return;
  }
  const float across = f32_sqrt(n[0] * n[0] + n[1] * n[1]);
  if (across == 0) return;
  const float fx = -f32_sin(rat.yaw);
  const float fy = f32_cos(rat.yaw);
  const float t = 2.0f * (fx * n[0] + fy * n[1]) / across;
  rat.yaw = f32_atan2(-(fx - t * n[0]), fy - t * n[1]);
}

void advance_rats(WorldState& world, const LoadedLevel& level) {
  const BoxMoveWorld solid{level_polygon_tree(level), level_polygons(level), world.disabled_polygons,
                           world.moving_object_boxes, {}, level_plane_cache(level, kRatBox)};
  for_each_live_slot(world.rats, [&](std::uint32_t index, Rat& rat) {
    const bool fleeing = scared(world, rat.group);
    std::array<float, 2> step{0, 0};
    if (fleeing) {
      ++rat.panic_ticks;
      step = {kRatRun * -f32_sin(rat.yaw), kRatRun * f32_cos(rat.yaw)};
    } else {
      step = walk(world, level, rat);
    }
    rat.vertical_speed += kRatGravity;
    const Vec3 goal{rat.position[0] + step[0], rat.position[1] + step[1], rat.position[2] + rat.vertical_speed};
    const SlideResult moved = slide_box_against_level(solid, kRatBox, rat.position, goal);
    rat.position = moved.position;
    for (std::uint32_t k = 0; k < moved.contact_count; ++k) {
      const Vec3& n = moved.contacts[k].normal;
      const float into = rat.vertical_speed * n[2];
      if (into < 0) rat.vertical_speed -= into * n[2] / (n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      meet_plane(rat, fleeing, n);
    }
    if (!fleeing) return;
    if (next_random(world) % kRatVanish == 0 || rat.panic_ticks >= kRatPanic) free_pool_slot(world.rats, index);
  });
}

}  // namespace

void advance_birds_and_rats(WorldState& world, const LoadedLevel& level) {
  advance_birds(world);
  advance_rats(world, level);
}

}  // namespace vb
