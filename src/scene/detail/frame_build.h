#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/f32_math.h"
#include "data/game_params.h"
#include "entities/entities_description.h"
#include "level/loaded_level.h"
#include "scene/frame_builder.h"
#include "world_state/world_state.h"

namespace vb::detail {

inline constexpr float kPi = 3.1415927f;
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kTwoPi = 6.2831855f;

// Light colours the builder names.
inline constexpr std::uint32_t kFireLightColour = 4;
inline constexpr std::uint32_t kFlashlightColour = 11;

// Everything one build reads, and what it writes into.
struct FrameBuild {
  const Settings& settings;
  const GameParams& params;
  const LoadedLevel& level;
  const EntitiesDescription& entities;
  const ZvoxAnt& map_objects;
  const WorldState& current;
  const WorldState* previous;
  const WorldState* extrapolated;
  const WorldState* former;
  float f;
  float t;      // current tick + f
  Vec3 eye{};   // the player's viewpoint before the camera is pulled back
  FrameDescription& frame;
  std::vector<std::uint8_t>& burn_counts;  // per actor of the current state
  std::uint32_t player_burns = 0;
};

// a (1 - f) + b f.
inline float mix(float a, float b, float f) { return a * (1.0f - f) + b * f; }
inline Vec3 mix(const Vec3& a, const Vec3& b, float f) {
  return Vec3{mix(a[0], b[0], f), mix(a[1], b[1], f), mix(a[2], b[2], f)};
}

// A yaw turned the fraction f of the short way towards `to`.
float mix_yaw(float from, float to, float f);

// Rule E: the current value, or the former extrapolated state's; blended towards the
// extrapolated state's. `value` gives a state's value, or nothing when the state lacks it.
template <class Value>
Vec3 blend_by_rule_e(const FrameBuild& b, Value&& value) {
  Vec3 v = *value(b.current);
  if (b.former != nullptr) {
    if (const std::optional<Vec3> former = value(*b.former)) v = *former;
  }
  if (b.extrapolated != nullptr) {
    if (const std::optional<Vec3> extrapolated = value(*b.extrapolated)) v = mix(v, *extrapolated, b.f);
  }
  return v;
}

// Rule R for a pool record: the record to take and the same object in the extrapolated state
// to blend towards, if that state holds it.
template <class Record>
struct TakenRecord {
  const Record& record;
  const Record* extrapolated;

  Vec3 blend(Vec3 Record::*member, float f) const {
    return extrapolated != nullptr ? mix(record.*member, extrapolated->*member, f) : record.*member;
  }
  float blend_yaw(float Record::*member, float f) const {
    return extrapolated != nullptr ? mix_yaw(record.*member, extrapolated->*member, f) : record.*member;
  }
};

template <class Record, std::size_t N>
const PoolSlot<Record>* same_object(const WorldState* state, SlotPool<Record, N> WorldState::*pool,
                                    std::uint32_t index, std::uint32_t generation) {
  if (state == nullptr) return nullptr;
  const SlotPool<Record, N>& p = state->*pool;
  if (!pool_slot_live(p, index) || p.slots[index].present != 1) return nullptr;
  return p.slots[index].generation == generation ? &p.slots[index] : nullptr;
}

template <class Record, std::size_t N>
TakenRecord<Record> take_by_rule_r(const FrameBuild& b, SlotPool<Record, N> WorldState::*pool, std::uint32_t index) {
  const PoolSlot<Record>& slot = (b.current.*pool).slots[index];
  const Record* record = &slot.record;
  if (same_object(b.previous, pool, index, slot.generation) != nullptr) {
    if (const PoolSlot<Record>* former = same_object(b.former, pool, index, slot.generation)) record = &former->record;
  }
  const PoolSlot<Record>* extrapolated = same_object(b.extrapolated, pool, index, slot.generation);
  return TakenRecord<Record>{*record, extrapolated != nullptr ? &extrapolated->record : nullptr};
}

// Visits (index, record) of every record of the current state's pool whose occupancy bit and
// present flag are set, in slot order.
template <class Record, std::size_t N, class Visit>
void for_each_taken(const FrameBuild& b, SlotPool<Record, N> WorldState::*pool, Visit&& visit) {
  const SlotPool<Record, N>& p = b.current.*pool;
  for (std::size_t word = 0; word < p.occupancy.size(); ++word) {
    const std::uint32_t bits = p.occupancy[word];
    if (bits == 0) continue;
    for (std::uint32_t bit = 0; bit < 32; ++bit) {
      if ((bits >> bit & 1u) == 0) continue;
      const auto index = static_cast<std::uint32_t>(word * 32 + bit);
      if (p.slots[index].present != 1) continue;
      visit(index, p.slots[index].record);
    }
  }
}

// An actor by rule A.
struct ActorPlace {
  Vec3 position;
  float yaw;
};
bool actor_active(const WorldState& state, std::uint32_t index);
ActorPlace place_actor_by_rule_a(const FrameBuild& b, std::uint32_t index);

// The actor's own frame: an offset turned by its yaw.
Vec3 turn_by_yaw(const Vec3& offset, float yaw);

// The description of an actor, or none when its index is outside the list.
const ActorDescription* actor_description(const FrameBuild& b, const ActorState& actor);

// The model file of an animation number, or none when the number is outside the list.
const ShortFileName* animation_file(const FrameBuild& b, std::uint32_t animation);
const ShortFileName* animation_file(const FrameBuild& b, std::int32_t animation);

void add_sprite(FrameBuild& b, SpriteKind kind, std::uint32_t sprite, const Vec3& position, float scale, float alpha,
                const Vec3& axis = Vec3{});
void add_light(FrameBuild& b, const Vec3& position, float power, std::uint32_t colour);

// Steps of the build (in the order the description's lists receive them).
void count_burns(FrameBuild& b);
void add_actors(FrameBuild& b);
void add_projectiles(FrameBuild& b);
void add_puffs_and_surface_marks(FrameBuild& b);
void add_attached_flashes(FrameBuild& b);
void add_free_effects(FrameBuild& b);  // glows to blood drops
void add_burning_flames_and_attached_lights(FrameBuild& b);
void add_explosion_lights(FrameBuild& b);
void add_birds_and_rats(FrameBuild& b);
void add_decals(FrameBuild& b);
void add_player_models_and_lights(FrameBuild& b);
void add_map_light_sprites(FrameBuild& b);
void add_debug_shapes(FrameBuild& b);

}  // namespace vb::detail
