/*
 * Shared geometry and sound helpers for actors. Eye points come from an operation's animation box
 * or from the player's crouch, and target_eye_point chooses between them. next_patrol_node cycles
 * through a node list, skipping kNoNode entries. The sound helpers draw among consecutive roles
 * with the world's generator. play_shout keeps one world-wide shout_state, so shouts are spaced
 * apart and not repeated back to back.
 */
#include "world/actors/actor_queries.h"

#include "world/effects/sound_events.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

constexpr float kAlertReachSquared = 262144.0f;  // 512 units
constexpr std::uint32_t kShoutPause = 60;
constexpr int kShoutDraws = 5;

// The first listed node at or after `from`; kNoNode when none.
std::uint16_t first_listed(const std::array<std::uint16_t, kPatrolNavigationPoints>& list, std::size_t from) {
  for (std::size_t i = from; i < list.size(); ++i) {
    if (list[i] != kNoNode) return list[i];
  }
  return kNoNode;
}

// The sound of `role` plus `offset`, the roles of one group being consecutive; a number the
// table does not hold comes out as kNoIndex.
std::uint32_t group_sound(const SoundDescriptions& sounds, SoundRole first, std::uint32_t offset) {
  // Offsets 0 to 3 select among four consecutive roles starting at first.
  return static_cast<std::uint32_t>(sounds.role(static_cast<SoundRole>(static_cast<std::uint32_t>(first) + offset)));
}

}  // namespace

Vec3 operation_eye_point(const Vec3& position, std::uint32_t operation, const ActorDescription& description) {
  if (operation >= description.operations.size()) return position;
  const AnimationPart& box = description.operations[operation].animation;
  return Vec3{position[0] + static_cast<float>(box.add_x), position[1] + static_cast<float>(box.add_y),
              position[2] + static_cast<float>(box.add_z) + static_cast<float>(box.szer_z) * -0.6f};
}

Vec3 player_eye_point(const Vec3& position, float crouch) {
  return Vec3{position[0], position[1], position[2] - 52.0f + 32.5f * crouch};
}

Vec3 target_eye_point(std::uint32_t target, const EntitiesDescription& entities, const WorldState& world,
                      const Vec3& position) {
  if (target == kPlayerOwner) return player_eye_point(position, world.player.crouch);
  if (target >= world.actors.size() || world.actors[target].active != 1) return position;
  const ActorState& actor = world.actors[target];
  if (actor.description >= entities.actors.size()) return actor.position;
  return operation_eye_point(actor.position, actor.operation, entities.actors[actor.description]);
}

std::uint16_t next_patrol_node(const PatrolNavigationInfo& record, std::uint16_t node, bool large) {
  const auto& list = large ? record.large_nodes : record.nodes;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] != node) continue;
    const std::uint16_t after = first_listed(list, i + 1);
    // For nodes {4, 7, kNoNode}, the node after 7 wraps to 4.
    return after != kNoNode ? after : first_listed(list, 0);
  }
  return first_listed(list, 0);
}

void alert_actors_near(std::span<const EntityBox> boxes, std::span<ActorState> actors, const Vec3& point) {
  for (const EntityBox& box : boxes) {
    if (box.owner >= actors.size() || actors[box.owner].active != 1) continue;
    const Vec3 offset{(box.min[0] + box.max[0]) * 0.5f - point[0], (box.min[1] + box.max[1]) * 0.5f - point[1],
                      (box.min[2] + box.max[2]) * 0.5f - point[2]};
    // The squared centre distance is compared with 512 squared; the flag is only ever set here,
    // never cleared.
    if (offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2] <= kAlertReachSquared) {
      actors[box.owner].alerted = 1;
    }
  }
}

void play_actor_sound(std::uint32_t sound, std::span<SoundSlot> slots) { play_sound_on_channel(sound, slots); }

void play_wound_sound(const SoundDescriptions& sounds, WorldState& world, std::span<SoundSlot> slots) {
  const std::uint32_t sound = group_sound(sounds, SoundRole::przeciwnik_rana_1, next_random(world) & 3);
  if (sound < kEventSoundLimit) start_sound_on_slots(static_cast<std::uint8_t>(sound), slots);
}

void play_shout(const SoundDescriptions& sounds, WorldState& world, std::span<SoundSlot> slots) {
  // The sum is widened to 64 bits so it cannot wrap; a shout at tick 100 blocks shouting until
  // tick 160.
  if (std::uint64_t{world.shout_state.tick} + kShoutPause > world.tick) return;
  for (int draw = 0; draw < kShoutDraws; ++draw) {
    const std::uint32_t sound = group_sound(sounds, SoundRole::przeciwnik_wolanie_1, next_random(world) & 3);
    // When all five draws hit an unplayable sound or the last shout, nothing plays and shout_state
    // stays unchanged.
    if (sound >= kEventSoundLimit || sound == world.shout_state.sound) continue;
    start_sound_on_slots(static_cast<std::uint8_t>(sound), slots);
    world.shout_state = ShoutState{world.tick, sound};
    return;
  }
}

}  // namespace vb
