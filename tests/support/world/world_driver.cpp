#include "support/world/world_driver.h"

#include <bit>
#include <stdexcept>

#include "level/navigation_build.h"
#include "level/navigation_level.h"
#include "level_start/level_world_setup.h"
#include "support/capture_output.h"
#include "world/world_tick.h"

namespace vb::test {
namespace {

// FNV-1a over the members, one by one (never over padding).
class Hasher {
 public:
  void byte(std::uint8_t value) {
    state_ ^= value;
    state_ *= 1099511628211ull;
  }
  void u16(std::uint16_t value) {
    for (int i = 0; i < 2; ++i) byte(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void u32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void u64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void f32(float value) { u32(std::bit_cast<std::uint32_t>(value)); }
  void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
  void vec(const Vec3& v) {
    for (float c : v) f32(c);
  }
  std::uint64_t value() const { return state_; }

 private:
  std::uint64_t state_ = 14695981039346656037ull;
};

// Every record of the state, member by member. A member added to a record must be added here:
// the sizes below stand guard.
static_assert(sizeof(SoundSlot) == 4, "hash the new member of SoundSlot");
static_assert(sizeof(SoundEvent) == 16, "hash the new member of SoundEvent");
static_assert(sizeof(EntityBox) == 28, "hash the new member of EntityBox");
static_assert(sizeof(ToolUseState) == 28, "hash the new member of ToolUseState");
static_assert(sizeof(PlayerState) == 344, "hash the new member of PlayerState");
static_assert(sizeof(ActorState) == 120, "hash the new member of ActorState");
static_assert(sizeof(ActorRoute) == 44, "hash the new member of ActorRoute");
static_assert(sizeof(ImpactRecord) == 44, "hash the new member of ImpactRecord");
static_assert(sizeof(Projectile) == 36, "hash the new member of Projectile");
static_assert(sizeof(SmokeEmitterState) == 28, "hash the new member of SmokeEmitterState");
static_assert(sizeof(Particle) == 28, "hash the new member of Particle");
static_assert(sizeof(BrokenSurface) == 24, "hash the new member of BrokenSurface");
static_assert(sizeof(Flame) == 20, "hash the new member of Flame");
static_assert(sizeof(FlashLight) == 28, "hash the new member of FlashLight");
static_assert(sizeof(MuzzleFlash) == 28, "hash the new member of MuzzleFlash");
static_assert(sizeof(ImpactPuff) == 20, "hash the new member of ImpactPuff");
static_assert(sizeof(Debris) == 32, "hash the new member of Debris");
static_assert(sizeof(StuckEffect) == 32, "hash the new member of StuckEffect");
static_assert(sizeof(SwirlPuff) == 48, "hash the new member of SwirlPuff");
static_assert(sizeof(TrailPuff) == 20, "hash the new member of TrailPuff");
static_assert(sizeof(PointParticle) == 16, "hash the new member of PointParticle");
static_assert(sizeof(Explosion) == 24, "hash the new member of Explosion");
static_assert(sizeof(Bird) == 20, "hash the new member of Bird");
static_assert(sizeof(Rat) == 32, "hash the new member of Rat");
static_assert(sizeof(WallMark) == 24, "hash the new member of WallMark");
static_assert(sizeof(Footprint) == 20, "hash the new member of Footprint");
static_assert(sizeof(WorldMessage) == 132, "hash the new member of WorldMessage");
static_assert(sizeof(MovingObjectState) == 16, "hash the new member of MovingObjectState");
static_assert(sizeof(MovingObjectBox) == 28, "hash the new member of MovingObjectBox");
static_assert(sizeof(WorldState) == 124640, "hash the new member of WorldState");

void hash(Hasher& h, const SoundSlot& s) {
  h.u16(s.stamp);
  h.byte(s.sound);
  h.byte(s.volume);
}
void hash(Hasher& h, const SoundEvent& e) {
  h.u16(e.stamp);
  h.byte(e.sound);
  h.byte(e.volume);
  h.vec(e.position);
}
void hash(Hasher& h, const ToolUseState& t) {
  h.f32(t.blend);
  h.byte(t.state);
  h.u32(t.frame);
  h.u32(t.frame_a);
  h.u32(t.frame_b);
  h.byte(t.shot_counter.has_value());
  if (t.shot_counter) h.u32(*t.shot_counter);
}
void hash(Hasher& h, const PlayerState& p) {
  h.vec(p.position);
  h.f32(p.yaw);
  h.vec(p.velocity);
  for (std::uint8_t flag : {p.noclip, p.invisible, p.invulnerable, p.on_ground, p.in_liquid}) h.byte(flag);
  h.byte(static_cast<std::uint8_t>(p.key_message));
  for (const SoundSlot& slot : p.sound_slots) hash(h, slot);
  h.u16(p.note.stamp);
  h.byte(p.note.number);
  h.byte(p.note.level);
  h.f32(p.friction);
  h.f32(p.crouch);
  h.i32(p.health);
  h.i32(p.armour);
  h.u32(p.box_index);
  for (std::int32_t amount : p.inventory) h.i32(amount);
  h.u32(p.weapon_switch_timer);
  h.byte(static_cast<std::uint8_t>(p.weapon_slot));
  h.byte(static_cast<std::uint8_t>(p.chosen_weapon_slot));
  hash(h, p.weapon_use);
  hash(h, p.kick_use);
  h.byte(static_cast<std::uint8_t>(p.selected_item));
  for (std::uint8_t flag : {p.acid_suit_on, p.night_vision_on, p.infrared_on}) h.byte(flag);
  h.u32(p.item_change_tick);
  for (std::uint8_t flag : {p.flashlight_on, p.jetpack_on, p.camouflage_on}) h.byte(flag);
  h.u32(p.key_message_tick);
  h.u32(p.trigger_once_mask);
  h.u32(p.secret_tick);
  h.u32(p.underwater_ticks);
  h.f32(p.step_distance);
  h.f32(p.damage_flash);
  h.byte(p.death_view.has_value());
  if (p.death_view) {
    h.u32(p.death_view->tick);
    h.f32(p.death_view->yaw);
    h.f32(p.death_view->pitch);
    h.f32(p.death_view->roll);
    h.f32(p.death_view->pitch_at_death);
  }
}
void hash(Hasher& h, const ActorState& a) {
  h.byte(a.active);
  if (a.active == 0) return;
  h.u32(a.description);
  h.vec(a.position);
  h.f32(a.yaw);
  h.i32(a.health);
  h.i32(a.armour);
  h.i32(a.ammunition);
  h.u32(a.operation);
  h.u32(a.operation_ticks);
  h.u32(a.route_index);
  for (std::uint8_t flag : {a.alerted, a.alarm_raised, a.sees_target, a.hit_this_tick}) h.byte(flag);
  for (std::uint32_t frame : a.previous_frames) h.u32(frame);
  for (std::uint32_t frame : {a.frame, a.next_frame, a.directional_frame, a.directional_next_frame}) h.u32(frame);
  h.u32(a.control_ticks);
  h.f32(a.speed);
  h.u32(a.box_index);
  h.u32(a.target);
  h.byte(a.last_seen.has_value());
  if (a.last_seen) h.vec(*a.last_seen);
  h.u32(a.item_goal);
  for (const SoundSlot& slot : a.sound_slots) hash(h, slot);
}
void hash(Hasher& h, const ActorRoute& r) {
  h.u32(r.search_tick);
  h.u16(r.goal_node);
  h.u16(r.current_node);
  for (std::uint16_t node : r.route) h.u16(node);
  h.byte(r.point_index);
}
void hash(Hasher& h, const EntityBox& b) {
  h.vec(b.min);
  h.vec(b.max);
  h.u32(b.owner);
}
void hash(Hasher& h, const ImpactRecord& i) {
  h.u32(i.tool);
  h.vec(i.point);
  h.vec(i.velocity);
  h.u32(i.map_object);
  h.u32(i.polygon);
  h.u32(i.hit_owner);
  h.u32(i.shooter);
}
void hash(Hasher& h, const Projectile& p) {
  h.u32(p.tool);
  h.u32(p.shooter);
  h.u32(p.age);
  h.vec(p.position);
  h.vec(p.velocity);
}
void hash(Hasher& h, const SmokeEmitterState& e) {
  h.vec(e.position);
  h.vec(e.direction);
  h.u32(e.age);
}
void hash(Hasher& h, const Particle& p) {
  h.vec(p.position);
  h.vec(p.velocity);
  h.u32(p.age);
}
void hash(Hasher& h, const BrokenSurface& s) {
  h.vec(s.position);
  h.u32(s.map_object);
  h.u32(s.polygon);
  h.u32(s.age);
}
void hash(Hasher& h, const Flame& f) {
  h.u32(f.owner);
  h.u32(f.age);
  h.vec(f.offset);
}
void hash(Hasher& h, const FlashLight& f) {
  h.u32(f.owner);
  h.vec(f.offset);
  h.f32(f.strength);
  h.u32(f.colour);
  h.u32(f.age);
}
void hash(Hasher& h, const MuzzleFlash& f) {
  h.u32(f.light_id);
  h.u32(f.owner);
  h.vec(f.offset);
  h.f32(f.projectile_speed);
  h.u32(f.age);
}
void hash(Hasher& h, const ImpactPuff& p) {
  h.byte(p.variant);
  h.vec(p.position);
  h.u32(p.age);
}
void hash(Hasher& h, const Debris& d) {
  h.vec(d.position);
  h.vec(d.velocity);
  h.u32(d.age);
  h.byte(d.flying);
}
void hash(Hasher& h, const StuckEffect& e) {
  h.vec(e.position);
  h.u32(e.box_index);
  h.vec(e.offset);
  h.u32(e.age);
}
void hash(Hasher& h, const SwirlPuff& p) {
  h.u32(p.creator_value);
  h.vec(p.base);
  h.vec(p.drawn);
  h.vec(p.velocity);
  h.u32(p.phase);
  h.u32(p.age);
}
void hash(Hasher& h, const TrailPuff& p) {
  h.u32(p.kind);
  h.vec(p.position);
  h.u32(p.age);
}
void hash(Hasher& h, const PointParticle& p) {
  h.vec(p.position);
  h.u32(p.age);
}
void hash(Hasher& h, const Explosion& e) {
  h.vec(e.position);
  h.f32(e.size);
  h.u32(e.sprite_kind);
  h.u32(e.age);
}
void hash(Hasher& h, const Bird& b) {
  h.vec(b.position);
  h.f32(b.yaw);
  for (std::uint8_t value : {b.group, b.pitch, b.age_offset, b.age}) h.byte(value);
}
void hash(Hasher& h, const Rat& r) {
  h.vec(r.position);
  h.f32(r.yaw);
  h.f32(r.target[0]);
  h.f32(r.target[1]);
  h.f32(r.vertical_speed);
  h.byte(r.group);
  h.byte(r.panic_ticks);
}
void hash(Hasher& h, const WallMark& m) {
  h.vec(m.position);
  h.f32(m.yaw);
  h.f32(m.pitch);
  h.u32(m.box_index);
}
void hash(Hasher& h, const Footprint& f) {
  h.vec(f.position);
  h.f32(f.yaw);
  h.byte(f.foot);
}
void hash(Hasher& h, const WorldMessage& m) {
  h.u32(m.tick);
  for (char c : m.text) h.byte(static_cast<std::uint8_t>(c));
}
void hash(Hasher& h, const MovingObjectState& m) {
  h.byte(static_cast<std::uint8_t>(m.state));
  hash(h, m.sound);
  h.u32(m.timer);
  h.f32(m.offset);
}
void hash(Hasher& h, const MovingObjectBox& b) {
  h.vec(b.min);
  h.vec(b.max);
  h.u32(b.map_object);
}

template <class Record, std::size_t Capacity>
void hash(Hasher& h, const SlotPool<Record, Capacity>& pool) {
  for (std::uint32_t word : pool.occupancy) h.u32(word);
  for (const PoolSlot<Record>& slot : pool.slots) {
    h.byte(slot.present);
    h.u32(slot.generation);
    if (slot.present != 0) hash(h, slot.record);
  }
}

template <class Record, std::size_t Size>
void hash(Hasher& h, const WorldRing<Record, Size>& ring) {
  h.u32(ring.counter);
  for (const Record& record : ring.records) hash(h, record);
}

template <class T>
void hash(Hasher& h, const std::vector<T>& list) {
  h.u64(list.size());
  for (const T& element : list) hash(h, element);
}

}  // namespace

std::uint64_t hash_world_state(const WorldState& w) {
  Hasher h;
  h.u32(w.skill);
  h.u32(w.tick);
  h.u32(w.random_state);
  hash(h, w.player);
  hash(h, w.projectiles);
  hash(h, w.actors);
  hash(h, w.actor_routes);
  hash(h, w.entity_boxes);
  hash(h, w.hits);
  hash(h, w.smoke_emitters);
  hash(h, w.smoke_puffs);
  hash(h, w.broken_surfaces);
  hash(h, w.flames);
  hash(h, w.flash_lights);
  hash(h, w.muzzle_flashes);
  hash(h, w.sparks);
  hash(h, w.impact_puffs);
  hash(h, w.debris);
  hash(h, w.stuck_effects);
  hash(h, w.swirl_puffs);
  hash(h, w.trail_puffs);
  hash(h, w.bubbles);
  hash(h, w.droplets);
  hash(h, w.ripples);
  hash(h, w.blood_drops);
  hash(h, w.explosions);
  hash(h, w.birds);
  hash(h, w.rats);
  hash(h, w.wall_marks);
  hash(h, w.footprints);
  hash(h, w.blood_marks);
  h.u32(w.message_count);
  for (const WorldMessage& message : w.messages) hash(h, message);
  h.u32(w.shout_state.tick);
  h.u32(w.shout_state.sound);
  for (const SoundEvent& event : w.sound_events.events) hash(h, event);
  h.u32(w.sound_events.next);
  hash(h, w.moving_objects);
  hash(h, w.moving_object_boxes);
  h.u64(w.disabled_polygons.words.size());
  for (std::uint32_t word : w.disabled_polygons.words) h.u32(word);
  h.u32(w.sky_shots);
  h.u32(w.scare_mask);
  h.u32(w.next_map_request);
  h.byte(w.game_end_flag);
  return h.value();
}

TestLevel start_test_level(TestGame& game, std::uint32_t map, std::uint32_t skill, NavigationGraph graph,
                           const PlayerState* carried) {
  TestLevel started{game.load(map), WorldState{}, RouteSearchContext{}};
  {
    CapturedStdout quiet;
    if (graph == NavigationGraph::build) {
      std::optional<GlobalNavigationGraph> built =
          build_global_navigation_graph(navigation_level(started.level), false, game.log(), 1000000000u);
      if (!built) throw std::runtime_error("the test level has too many navigation nodes");
      started.level.navigation_graph = std::move(*built);
    }
    const GameResources& resources = game.resources();
    started.world =
        setup_level_world(started.level, *resources.game_params, *resources.map_list, skill, carried, game.log());
  }
  return started;
}

void run_ticks(TestGame& game, TestLevel& level, std::span<const PlayerCommand> commands) {
  const GameResources& resources = game.resources();
  for (const PlayerCommand& command : commands) {
    world_tick(resources, level.level, command, level.world, level.route_search);
  }
}

std::vector<PlayerCommand> scripted_commands(std::size_t ticks) {
  std::vector<PlayerCommand> commands(ticks);
  for (std::size_t t = 0; t < ticks; ++t) {
    PlayerCommand& c = commands[t];
    const auto phase = static_cast<std::uint32_t>(t / 7);
    c.yaw = 0.05f * static_cast<float>(t);
    c.pitch = 0.02f * static_cast<float>(phase % 5) - 0.04f;
    c.forward = phase % 3 == 0 ? 1.0f : (phase % 3 == 1 ? -0.5f : 0.0f);
    c.strafe = phase % 4 == 1 ? 0.7071068f : 0.0f;
    c.run = static_cast<std::uint8_t>(phase % 2);
    c.move_down = static_cast<std::uint8_t>(phase % 6 == 5);
    c.move_up = static_cast<std::uint8_t>(t % 23 == 0);
    c.attack = static_cast<std::uint8_t>(phase % 5 == 2);
    c.kick = static_cast<std::uint8_t>(t % 31 == 3);
    c.weapon_choice = static_cast<std::uint8_t>(t % 17 == 0 ? 1 + (t / 17) % 11 : 0);
    c.next_weapon = static_cast<std::uint8_t>(t % 29 == 5);
    c.inventory_next = static_cast<std::uint8_t>(t % 37 == 11);
    c.flashlight = static_cast<std::uint8_t>(t % 41 == 13);
  }
  return commands;
}

}  // namespace vb::test
