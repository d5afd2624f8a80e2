/*
 * Holds three per-tick phases of the player's view and weapon. The damage flash decays
 * geometrically. The dead player's camera is seeded on the first dead tick and then animated from
 * the stored death tick. The living player's weapon choice is applied, while a dead player's
 * weapon is blended out.
 */
#include "world/player/player_view_phases.h"

#include <algorithm>

namespace vb {
namespace {

constexpr std::uint32_t kDeathViewTicks = 30;
constexpr float kPi = 3.1415927f;

}  // namespace

// 0.9166667 is 11/12, so the flash keeps eleven twelfths of itself each tick.
void fade_damage_flash(TickContext& tick) { tick.world.player.damage_flash *= 0.9166667f; }

void turn_death_view(TickContext& tick) {
  if (player_alive(tick.world)) return;
  PlayerState& player = tick.world.player;
  const std::uint32_t now = tick.world.tick;
  if (!player.death_view) {
    // The first dead tick only records the view; the animation starts on the next tick.
    player.death_view = DeathView{now, tick.command.yaw, tick.command.pitch, 0.0f, tick.command.pitch};
    return;
  }
  DeathView& view = *player.death_view;
  const std::uint32_t elapsed = now - view.tick;
  // The pose is updated up to elapsed 30 and then stays frozen.
  if (elapsed > kDeathViewTicks) return;
  const float p0 = view.pitch_at_death;
  const float t = static_cast<float>(elapsed) / static_cast<float>(kDeathViewTicks);
  const bool looking_down = p0 >= 0;
  // The yaw turns by a fixed step each tick, a larger one when the death pitch was zero or
  // positive (looking down).
  view.yaw += looking_down ? 0.19634955f : 0.10471976f;
  const float goal = looking_down ? -0.5235988f : -p0;
  // The pitch moves linearly from the death pitch to the goal. Example: p0 0.3 at t 0.5 gives 0.3
  // + 0.5 * (-0.5236 - 0.3), about -0.112.
  view.pitch = p0 + t * (goal - p0);
  view.roll = looking_down ? 0.0f : -kPi * t;
}

void take_weapon_choice(TickContext& tick) {
  PlayerState& player = tick.world.player;
  if (player_alive(tick.world)) {
    if (tick.command.weapon_choice != 0) player.chosen_weapon_slot = static_cast<ToolType>(tick.command.weapon_choice);
    player.weapon_use.blend = 0;
  } else {
    // Rises by 0.1 per dead tick and stops at 1.
    player.weapon_use.blend = std::min(player.weapon_use.blend + 0.1f, 1.0f);
  }
}

}  // namespace vb
