/*
 * Starts and advances the player's weapon and kick uses. start_weapon_uses turns the attack and
 * kick buttons into a use by setting its ToolUseState to counter 0 in the fire state. Each tick,
 * emit_due_shots advances the weapon use and then the kick use. It fires every shot entry whose
 * fire frame equals the counter before the increment, updates the lowering blend, and ends the use
 * at the tool's strzelnosc or on death. fire_shot handles one shot: ammunition, the wall test from
 * eye to muzzle, one round spent, a projectile with spread, flash, light, recoil, alarms and
 * sound.
 */
#include "world/weapons/weapon_firing.h"

#include <algorithm>

#include "level/level_polygons.h"
#include "level/ray_queries.h"
#include "world/actors/noise_alarm.h"
#include "world/effects/effect_pools.h"
#include "world/effects/sound_events.h"
#include "world/player/player_tools.h"
#include "world/weapons/weapon_selection.h"
#include "world/weapons/weapon_shot.h"

namespace vb {
namespace {

// Shots of this projectile model wake no actors and trigger no proximity sounds.
constexpr std::uint32_t kSilentProjectile = 4;

// A slot without a tool cannot start a use, while weapon selection's usable() accepts an owned
// slot without a tool.
bool can_fire(const EntitiesDescription& entities, const PlayerState& player, std::uint32_t slot) {
  const ToolDescription* tool = slot_tool(entities, slot);
  return tool && has_ammunition(entities, player, *tool);
}

void start_use(ToolUseState& use) {
  // A set counter marks the use as running; starting it at 0 makes the first advance fire the
  // frame-0 shots.
  use.shot_counter = 0;
  use.state = static_cast<std::uint8_t>(ToolAnimation::fire);
  use.frame = 0;
}

// Shot `shot_index` of the tool's list, unless the player has no ammunition or the muzzle lies
// behind a wall.
void fire_shot(const GameResources& resources, const LoadedLevel& level, const PlayerCommand& command,
               WorldState& world, std::uint32_t tool_index, std::size_t shot_index) {
  const EntitiesDescription& entities = *level.entities;
  const ToolDescription& tool = entities.tools[tool_index];
  PlayerState& player = world.player;
  const std::optional<std::uint32_t> ammunition = ammunition_slot(entities, tool);
  // Ammunition is checked per shot, so a tool with several shots can run dry partway: later shots
  // are skipped while the use runs on to its end.
  if (ammunition && inventory_count(player, *ammunition) == 0) return;

  const ViewAngles view{command.yaw, command.pitch, 0};
  const Vec3& feet = player.position;
  ShotOrigin shot = weapon_shot_origin(tool.shots, shot_index, feet, view, player.crouch);
  const Vec3 eye{feet[0], feet[1], feet[2] - 52.0f + 32.5f * player.crouch};
  // An entry whose offsets come to zero gives an origin equal to this eye, which matches the one
  // weapon_shot_origin builds, and skips the trace.
  if (shot.origin != eye) {
    using namespace vector_math;
    const LevelRayHit wall = trace_ray_against_level(level, world.disabled_polygons, world.moving_object_boxes, eye,
                                                     sub(shot.origin, eye));
    // Any hit before the muzzle cancels the shot before a round is spent.
    if (wall.hit && wall.fraction < 1) return;
  }
  if (ammunition) --player.inventory[*ammunition];
  // Only shots that passed both checks take the two spread draws, so skipped shots leave the
  // generator untouched.
  shot.direction = random_cone_direction(world.random_state, tool.celnosc_broni_gracza, shot.direction);

  const auto speed = static_cast<float>(tool.predkosc);
  allocate_pool_slot(world.projectiles, Projectile{tool_index, kPlayerOwner, 0, shot.origin,
                                                   vector_math::scale(shot.direction, speed)});
  const ShotEntry& entry = tool.shots[shot_index];
  // The flash and light keep the entry's raw right, forward and down+52 components rather than the
  // world origin.
  const Vec3 offset{static_cast<float>(shot_right(entry)), static_cast<float>(shot_forward(entry)),
                    static_cast<float>(std::int64_t{shot_down(entry)} + 52)};
  if (tool.pierwszy_blik >= 0) {
    // A new flash replaces the player's previous one; the light below does the same.
    free_owned_records(world.muzzle_flashes, kPlayerOwner);
    allocate_pool_slot(world.muzzle_flashes,
                       MuzzleFlash{static_cast<std::uint32_t>(tool.pierwszy_blik), kPlayerOwner, offset, speed, 0});
  }
  if (tool.blysk_startowy[1] != 0) {
    free_owned_records(world.flash_lights, kPlayerOwner);
    allocate_pool_slot(world.flash_lights, FlashLight{kPlayerOwner, offset, static_cast<float>(tool.blysk_startowy[1]),
                                                      tool.blysk_startowy[0], 0});
  }
  if (tool.odrzut != 0) {
    const Vec3 forward = view_axes(view).forward;
    const auto recoil = static_cast<float>(tool.odrzut);
    // Recoil pushes the velocity against the view's forward axis, scaled by odrzut.
    for (int axis = 0; axis < 3; ++axis) player.velocity[axis] -= recoil * forward[axis];
  }
  if (tool.model_pocisku != kSilentProjectile) {
    alert_actors_near(world, shot.origin);
    trigger_proximity_sounds(*resources.sound_descriptions, level_trigger_boxes(level), world.scare_mask,
                             world.sound_events, shot.origin);
  }
  // The weapon's own channel takes every sound the events take.
  play_sound_on_channel(static_cast<std::uint32_t>(tool.odglos), player.sound_slots, kEventSoundLimit);
}

// Shots match c, the counter before this tick's increment; the lowering and the end test use n,
// the counter after it.
void advance_use(const GameResources& resources, const LoadedLevel& level, const PlayerCommand& command,
                 WorldState& world, ToolUseState& use, std::uint32_t slot, bool alive) {
  if (!use.shot_counter) return;
  const std::uint32_t c = *use.shot_counter;
  const std::uint32_t n = c + 1;
  use.shot_counter = n;
  const std::uint32_t tool_index = slot_tool_index(*level.entities, slot);
  if (tool_index == kNoIndex) return;
  const ToolDescription& tool = level.entities->tools[tool_index];
  // A dead player fires nothing, and the use still ends below in the same tick.
  if (alive) {
    for (std::size_t i = 0; i < tool.shots.size(); ++i) {
      if (shot_fire_frame(tool.shots[i]) == c) fire_shot(resources, level, command, world, tool_index, i);
    }
  }
  if (tool.przeladowanie != 0) use.blend = weapon_lowering(tool, n);
  // With strzelnosc 10, the advance with c = 9 gives n = 10 and ends the use after frames 0 to 9
  // have had their chance.
  if (n >= tool.strzelnosc || !alive) {
    use.shot_counter.reset();
    use.state = static_cast<std::uint8_t>(ToolAnimation::idle);
    use.frame = 0;
    use.blend = 0;
  }
}

}  // namespace

void start_weapon_uses(const EntitiesDescription& entities, const PlayerCommand& command, PlayerState& player) {
  if (command.attack == 1) {
    // With the kick in hand, attack starts the kick use without waiting for the weapon to be fully
    // up.
    if (static_cast<std::uint32_t>(player.weapon_slot) == kKickSlot) {
      if (!player.kick_use.shot_counter && can_fire(entities, player, kKickSlot)) start_use(player.kick_use);
    } else if (player.weapon_switch_timer >= kWeaponFullyUp && !player.weapon_use.shot_counter &&
               can_fire(entities, player, static_cast<std::uint32_t>(player.weapon_slot))) {
      start_use(player.weapon_use);
    }
  }
  // Each use has its own ToolUseState, so the kick button can start the kick while the weapon use
  // runs.
  if (command.kick == 1 && !player.kick_use.shot_counter && can_fire(entities, player, kKickSlot)) {
    start_use(player.kick_use);
  }
}

void emit_due_shots(const GameResources& resources, const LoadedLevel& level, const PlayerCommand& command,
                    WorldState& world) {
  // Read once, so both uses see the same life state this tick.
  const bool alive = player_alive(world);
  PlayerState& player = world.player;
  advance_use(resources, level, command, world, player.weapon_use, static_cast<std::uint32_t>(player.weapon_slot),
              alive);
  advance_use(resources, level, command, world, player.kick_use, kKickSlot, alive);
}

// With strzelnosc 40 and earliest fire frame 5, down_until is min(25, 38) = 25. Counters below 3
// give 0; 3 to 8 ramp as (n - 3) / 6; 9 to 24 give 1; 25 to 38 fall as (38 - n) / 14; 39 and above
// give 0.
float weapon_lowering(const ToolDescription& tool, std::uint32_t counter) {
  // Signed throughout: a use may be shorter than two ticks, and fire frames come from a file.
  const std::int64_t length = tool.strzelnosc;
  std::int64_t first = length;
  for (const ShotEntry& shot : tool.shots) {
    const std::uint32_t frame = shot_fire_frame(shot);
    // Frames with the top bit set are ignored; a tool with none left keeps first = length.
    if (frame < 0x80000000u) first = std::min<std::int64_t>(first, frame);
  }
  // Raised to at least 2, so first - 2 is never negative.
  first = std::max<std::int64_t>(first, 2);
  const std::int64_t down_until = std::min(first + 20, length - 2);
  const std::int64_t n = counter;
  if (n < first - 2) return 0;
  if (n < first + 4) return static_cast<float>(n - (first - 2)) / 6.0f;
  if (n < down_until) return 1;
  if (n < length - 1) return static_cast<float>(length - 2 - n) / static_cast<float>(length - 1 - down_until);
  return 0;
}

void run_weapon_use_start(TickContext& tick) {
  if (player_alive(tick.world)) start_weapon_uses(*tick.level.entities, tick.command, tick.world.player);
}

void run_shots(TickContext& tick) { emit_due_shots(tick.resources, tick.level, tick.command, tick.world); }

}  // namespace vb
